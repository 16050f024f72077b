#include "core/nav_state.h"

#include <algorithm>
#include <cstring>

#include "protocol/link_crc.h"

namespace uhm {

void clearLutTable(LutTable& table, const char* description) {
  table.valid = 0;
  table.entries.fill(0);
  table.description.fill(' ');
  const std::size_t length = std::min(std::strlen(description), table.description.size());
  std::copy_n(description, length, table.description.begin());
}

void initialiseNavState(NavState& state) {
  state = NavState{};
  state.commandFrame.fill(0);
  state.commandFrame[0] = kSync1;
  state.commandFrame[1] = kSync2;
  state.commandFrame[2] = kCommand;
  for (LutTable* table : {&state.pcLut, &state.ramLut, &state.flashLut}) {
    clearLutTable(*table, "No LUT Loaded!");
  }
}

}  // namespace uhm
