/*
 * Writes numbers with fixed digit counts by first turning them into a whole count of the last
 * digit to be shown, then splitting that count at the point. Both mask functions do their own
 * rounding and share the splitting, so a carry such as 9.96 to "10.0" needs no special case.
 */
#include "text/digit_mask.h"

#include <cmath>

namespace uhm {
namespace {

std::int64_t powerOfTen(int exponent) {
  std::int64_t power = 1;
  for (int i = 0; i < exponent; ++i)
    power *= 10;
  return power;
}

// The digits of a magnitude already counted in units of the mask's last digit.
std::string maskDigits(bool negative, std::uint64_t lastDigits, int integerDigits, int decimals) {
  const auto scale = static_cast<std::uint64_t>(powerOfTen(decimals));
  const auto padded = [](std::uint64_t number, int width) {
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width) {
      digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    }
    return digits;
  };
  std::string text = negative ? "-" : "";
  text += padded(lastDigits / scale, integerDigits);
  if (decimals > 0) text += "." + padded(lastDigits % scale, decimals);
  return text;
}

}  // namespace

std::string maskNumber(double value, int integerDigits, int decimals) {
  // nearbyint follows the current rounding mode, by default halves to even.
  const double rounded =
      std::nearbyint(std::fabs(value) * static_cast<double>(powerOfTen(decimals)));
  return maskDigits(value < 0.0, static_cast<std::uint64_t>(rounded), integerDigits, decimals);
}

std::string maskFixedPoint(std::int64_t units, int unitDecimals, int integerDigits, int decimals) {
  const bool negative = units < 0;
  // Negating as unsigned also holds for the lowest 64-bit value, which has no positive
  // counterpart.
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  if (unitDecimals > decimals) {
    const auto divisor = static_cast<std::uint64_t>(powerOfTen(unitDecimals - decimals));
    const std::uint64_t remainder = magnitude % divisor;
    magnitude /= divisor;
    const std::uint64_t twice = 2 * remainder;
    // To one decimal, 125 hundredths leaves 12 and an exact half, and stays "1.2"; 135 leaves the
    // odd 13 and becomes "1.4".
    if (twice > divisor || (twice == divisor && magnitude % 2 == 1)) ++magnitude;
  } else {
    magnitude *= static_cast<std::uint64_t>(powerOfTen(decimals - unitDecimals));
  }
  return maskDigits(negative, magnitude, integerDigits, decimals);
}

std::string plainNumber(std::int64_t number) {
  return (number >= 0 ? " " : "") + std::to_string(number);
}

}  // namespace uhm
