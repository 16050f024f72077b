#include "link/turn_rate.h"

#include <algorithm>

namespace uhm {
namespace {

constexpr std::int64_t kGapMs = 2000;
constexpr double kSmoothingMs = 1000.0;

}  // namespace

void followTurnRate(TurnRate& rate, float heading, std::int64_t arrivalMs) {
  const std::int64_t elapsed = arrivalMs - rate.lastMs;
  if (!rate.seeded || elapsed > kGapMs || elapsed < 0) {
    rate = TurnRate{0.0, heading, arrivalMs, true, false};
    return;
  }
  if (elapsed == 0) return;  // two frames in one tick: the next one measures across both
  double change = static_cast<double>(heading) - static_cast<double>(rate.lastHeading);
  if (change > 180.0) change -= 360.0;
  if (change < -180.0) change += 360.0;
  const double instant = change * 1000.0 / static_cast<double>(elapsed);
  // The first rate measured is taken whole: smoothing it up from 0 would tell a turn that is
  // not there for the first seconds.
  const double weight =
      rate.measured ? std::min(1.0, static_cast<double>(elapsed) / kSmoothingMs) : 1.0;
  rate.degreesPerSecond += weight * (instant - rate.degreesPerSecond);
  rate.measured = true;
  rate.lastHeading = heading;
  rate.lastMs = arrivalMs;
}

}  // namespace uhm
