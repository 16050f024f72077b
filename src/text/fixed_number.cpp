#include "text/fixed_number.h"

#include <charconv>

namespace uhm {

std::string fixedNumber(double value, int decimals) {
  char text[400];  // a double's every digit in fixed notation
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, written.ptr);
}

}  // namespace uhm
