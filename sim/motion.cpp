/*
 * Computes motion purely from elapsed seconds, so instants can be asked for in any order. Heading
 * starts at 30 degrees and turns at a constant speed, while the other values follow sine waves.
 * The heading and turn rate fold time separately, so both must change together.
 */
#include "motion.h"

#include <cmath>
#include <numbers>

namespace uhm::sim {
namespace {

constexpr double kStartHeading = 30.0;
constexpr double kDegree = std::numbers::pi / 180.0;

double wave(double seconds, double period) {
  return std::sin(2.0 * std::numbers::pi * seconds / period);
}

}  // namespace

double wrap360(double degrees) {
  const double wrapped = std::fmod(degrees, 360.0);
  // fmod keeps the sign of its input: -30 stays -30 and becomes 330 here.
  return wrapped < 0.0 ? wrapped + 360.0 : wrapped;
}

namespace {

// Full circles turned by `seconds`, going back and forth every `reverseEvery` of them.
double turnsAt(double seconds, double turnSeconds, int reverseEvery) {
  const double turns = seconds / turnSeconds;
  if (reverseEvery <= 0) return turns;
  const double span = reverseEvery;
  const double into = std::fmod(turns, 2.0 * span);
  // Folds the count into a triangle: with reverseEvery 2, 3 turns give 4 - 3 = 1, already heading
  // back.
  return into < span ? into : 2.0 * span - into;
}

}  // namespace

double turnRateAt(double seconds, double turnSeconds, int reverseEvery) {
  const double rate = 360.0 / turnSeconds;
  if (reverseEvery <= 0) return rate;
  const double into = std::fmod(seconds / turnSeconds, 2.0 * reverseEvery);
  return into < reverseEvery ? rate : -rate;
}

Motion motionAt(double seconds, double turnSeconds, int reverseEvery) {
  return {wrap360(kStartHeading + 360.0 * turnsAt(seconds, turnSeconds, reverseEvery)),
          4.0 * wave(seconds, 7.0), 6.0 * wave(seconds, 5.3), 1.5 * wave(seconds, 4.1),
          21.0 + 1.5 * wave(seconds, 300.0)};
}

double compassError(double trueHeading) {
  const double h = trueHeading * kDegree;
  return 3.0 * std::sin(h) + 1.5 * std::cos(2.0 * h) - 0.5 * std::sin(3.0 * h);
}

}  // namespace uhm::sim
