// The status lamps and device rows of the main window's telemetry panel, and its two output
// lamps, as state: every subsystem writes what it knows here, and the display draws what
// changed (drawPanelLamps). The values index PanelState's lamps and rows.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/nav_state.h"

namespace uhm {

enum class Lamp : std::size_t { Uhm, Urt, Ubx, Nsg, Umk, Logging, Output };
enum class StatusRow : std::size_t { Uhm, Urt, Ubx, Nsg, Umk };

static_assert(static_cast<std::size_t>(Lamp::Output) + 1 == kPanelLamps);
static_assert(static_cast<std::size_t>(StatusRow::Umk) + 1 == kPanelRows);

void setLamp(NavState& state, Lamp lamp, LampColour colour);
LampColour lampColour(const NavState& state, Lamp lamp);
void setStatusRow(NavState& state, StatusRow row, std::string_view text);
const std::string& statusRowText(const NavState& state, StatusRow row);

}  // namespace uhm
