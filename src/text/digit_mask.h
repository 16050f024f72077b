// Numbers written through the program's digit masks ("0.0", "000.0", "0000"): every 0 is a
// digit that is always written. One rule for the telegrams, the log and the panel's labels.
#pragma once

#include <cstdint>
#include <string>

namespace uhm {

// A number through a digit mask: at least `integerDigits` digits before the point (leading
// zeros), exactly `decimals` after it, rounded to the last digit with exact halves to even; a
// leading "-" for every value below zero, also when its digits round to zero (-0.04 is
// "-0.0"); a value too wide for the mask is written in full.
std::string maskNumber(double value, int integerDigits, int decimals);

// The same mask for a value held exactly as `units` of 10^-unitDecimals (hundredths of a
// degree, milliseconds): the halves of such a value are decimal halves, so they round to even
// exactly, which a binary double of the same value cannot promise.
std::string maskFixedPoint(std::int64_t units, int unitDecimals, int integerDigits, int decimals);

// A whole number as the program writes it without a mask: a leading blank where the sign
// would stand when it is not negative (" 7", "-7").
std::string plainNumber(std::int64_t number);

}  // namespace uhm
