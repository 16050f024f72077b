// The status lamps and device rows of the main window's telemetry panel, and its two output
// lamps, as state: every subsystem writes what it knows here, and the display draws what
// changed (drawPanelLamps). The values are the ids of the window's controls.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/nav_state.h"

namespace uhm {

enum class Lamp : int {
  Uhm = 1290,
  Urt = 1300,
  Ubx = 1310,
  Nsg = 1320,
  Umk = 1330,
  Logging = 1361,
  Output = 1362,
};

enum class StatusRow : int {
  Uhm = 1210,
  Urt = 1220,
  Ubx = 1230,
  Nsg = 1240,
  Umk = 1250,
};

// In the order of PanelState's lamps and rows.
inline constexpr std::array<Lamp, kPanelLamps> kPanelLampOrder = {
    Lamp::Uhm, Lamp::Urt, Lamp::Ubx, Lamp::Nsg, Lamp::Umk, Lamp::Logging, Lamp::Output};
inline constexpr std::array<StatusRow, kPanelRows> kPanelRowOrder = {
    StatusRow::Uhm, StatusRow::Urt, StatusRow::Ubx, StatusRow::Nsg, StatusRow::Umk};

void setLamp(NavState& state, Lamp lamp, LampColour colour);
LampColour lampColour(const NavState& state, Lamp lamp);
void setStatusRow(NavState& state, StatusRow row, std::string_view text);
const std::string& statusRowText(const NavState& state, StatusRow row);

}  // namespace uhm
