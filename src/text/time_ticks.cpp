#include "text/time_ticks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace uhm {
namespace {

constexpr double kSecond = 1000;
constexpr double kMinute = 60 * kSecond;
constexpr double kHour = 60 * kMinute;
constexpr double kDay = 24 * kHour;

// The steps a clock is read in, the least first.
constexpr std::array kSteps = {
    100.0,        200.0,        500.0,     kSecond,     2 * kSecond, 5 * kSecond,  10 * kSecond,
    15 * kSecond, 30 * kSecond, kMinute,   2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute,
    30 * kMinute, kHour,        2 * kHour, 3 * kHour,   6 * kHour,   12 * kHour,   kDay,
    2 * kDay,     7 * kDay,     14 * kDay, 28 * kDay,   91 * kDay,   182 * kDay,   364 * kDay,
};

// The first whole step at or after `ms` on the clock `offsetMs` ahead of UTC.
double firstTick(double ms, double offsetMs, double step) {
  return std::ceil((ms + offsetMs) / step) * step - offsetMs;
}

}  // namespace

TimeTicks timeAxisTicks(double fromMs, double toMs, double offsetMs, int mostTicks) {
  TimeTicks ticks;
  if (!(toMs > fromMs)) return ticks;
  const int most = std::max(2, mostTicks);
  double step = kSteps.back();
  for (const double candidate : kSteps) {
    const double first = firstTick(fromMs, offsetMs, candidate);
    if (std::floor((toMs - first) / candidate) + 1 <= most) {
      step = candidate;
      break;
    }
  }
  // Spans longer than the longest step: whole multiples of it.
  while (std::floor((toMs - firstTick(fromMs, offsetMs, step)) / step) + 1 > most)
    step *= 2;
  ticks.stepMs = step;
  // Counted, not stepped to the end: a step below the times' precision would never get there.
  const double first = firstTick(fromMs, offsetMs, step);
  const double count = std::floor((toMs - first) / step) + 1;
  for (int k = 0; k < count && k < most; ++k)
    ticks.ms.push_back(first + k * step);
  return ticks;
}

}  // namespace uhm
