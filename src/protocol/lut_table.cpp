#include "protocol/lut_table.h"

#include <algorithm>
#include <cstring>

namespace uhm {

void clearLutTable(LutTable& table, const char* description) {
  table.valid = 0;
  table.entries.fill(0);
  table.description.fill(' ');
  const std::size_t length = std::min(std::strlen(description), table.description.size());
  std::copy_n(description, length, table.description.begin());
}

}  // namespace uhm
