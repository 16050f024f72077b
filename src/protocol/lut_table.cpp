/*
 * Empties a correction table and reads its fixed-width description, in which padding blanks take
 * the place of a terminator.
 */
#include "protocol/lut_table.h"

#include <algorithm>
#include <cstring>

namespace uhm {

std::string lutDescriptionText(const LutTable& table) {
  const std::string description(table.description.begin(), table.description.end());
  const auto first = description.find_first_not_of(' ');
  const auto last = description.find_last_not_of(' ');
  // A description of blanks alone has no first character to cut from and gives an empty text.
  return first == std::string::npos ? std::string() : description.substr(first, last - first + 1);
}

void clearLutTable(LutTable& table, const char* description) {
  table.valid = 0;
  table.entries.fill(0);
  table.description.fill(' ');
  // Longer text is cut to fit, and the terminator is not copied.
  const std::size_t length = std::min(std::strlen(description), table.description.size());
  std::copy_n(description, length, table.description.begin());
}

}  // namespace uhm
