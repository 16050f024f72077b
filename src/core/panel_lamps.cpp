/*
 * Stores and reads the panel's lamp colours and row texts, using the enum value itself as the
 * array index, so the enums' order must match the arrays'.
 */
#include "core/panel_lamps.h"

namespace uhm {

void setLamp(NavState& state, Lamp lamp, LampColour colour) {
  state.panel.lamps[static_cast<std::size_t>(lamp)] = colour;
}

LampColour lampColour(const NavState& state, Lamp lamp) {
  return state.panel.lamps[static_cast<std::size_t>(lamp)];
}

void setStatusRow(NavState& state, StatusRow row, std::string_view text) {
  state.panel.rows[static_cast<std::size_t>(row)] = text;
}

const std::string& statusRowText(const NavState& state, StatusRow row) {
  return state.panel.rows[static_cast<std::size_t>(row)];
}

}  // namespace uhm
