// The vessel the simulated sensor sits on: turning slowly through full circles, pitching and
// rolling a few degrees, heaving, with the water slowly warming and cooling.
#pragma once

namespace uhm::sim {

struct Motion {
  double heading;      // true heading, degrees 0 <= h < 360
  double pitch;        // degrees, nose up positive
  double roll;         // degrees, clockwise positive
  double heave;        // m/s²
  double temperature;  // degrees C
};

inline constexpr double kDefaultTurnSeconds = 60.0;

// The vessel `seconds` after the start, turning one full circle in `turnSeconds`; with
// `reverseEvery` turns (0: never) it turns back the other way after that many full circles,
// and so on, so an acquisition holds turns in both directions.
Motion motionAt(double seconds, double turnSeconds = kDefaultTurnSeconds, int reverseEvery = 0);

// Degrees a second the heading changes at `seconds`: + clockwise, - anticlockwise.
double turnRateAt(double seconds, double turnSeconds = kDefaultTurnSeconds, int reverseEvery = 0);

// The uHM compass's own error at a true heading, degrees: what a calibration corrects.
double compassError(double trueHeading);

// Wraps any angle into 0 <= h < 360.
double wrap360(double degrees);

}  // namespace uhm::sim
