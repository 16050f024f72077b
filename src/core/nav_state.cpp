/*
 * Builds the start state from a fresh NavState first, since that assignment would wipe the command
 * bytes and table texts set after it.
 */
#include "core/nav_state.h"

namespace uhm {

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
