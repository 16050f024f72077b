// Angles in degrees as headings and their differences use them.
#pragma once

#include <cmath>

namespace uhm {

// A difference of headings brought into -180 < d <= 180: the shorter way round, + clockwise.
inline double wrap180(double degrees) {
  while (degrees > 180.0)
    degrees -= 360.0;
  while (degrees <= -180.0)
    degrees += 360.0;
  return degrees;
}

// The whole degree nearest a heading, 0 to 359 (359.6 is 0).
inline int wholeDegree(double heading) {
  const int degree = static_cast<int>(std::nearbyint(heading)) % 360;
  return degree < 0 ? degree + 360 : degree;
}

}  // namespace uhm
