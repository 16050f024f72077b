// Angles in degrees as headings and their differences use them.
#pragma once

namespace uhm {

// A difference of headings brought into -180 < d <= 180: the shorter way round, + clockwise.
inline double wrap180(double degrees) {
  while (degrees > 180.0)
    degrees -= 360.0;
  while (degrees <= -180.0)
    degrees += 360.0;
  return degrees;
}

}  // namespace uhm
