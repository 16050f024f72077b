// A number in fixed notation with a point, whatever the program's locale: what tables and
// readouts that other programs read are written with.
#pragma once

#include <string>

namespace uhm {

// "21.5" for (21.5, 1), "-0.250" for (-0.25, 3).
std::string fixedNumber(double value, int decimals);

}  // namespace uhm
