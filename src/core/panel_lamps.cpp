#include "core/panel_lamps.h"

#include <algorithm>

namespace uhm {
namespace {

template <typename Order, typename Id>
std::size_t indexIn(const Order& order, Id id) {
  return static_cast<std::size_t>(std::find(order.begin(), order.end(), id) - order.begin());
}

}  // namespace

void setLamp(NavState& state, Lamp lamp, LampColour colour) {
  state.panel.lamps[indexIn(kPanelLampOrder, lamp)] = colour;
}

LampColour lampColour(const NavState& state, Lamp lamp) {
  return state.panel.lamps[indexIn(kPanelLampOrder, lamp)];
}

void setStatusRow(NavState& state, StatusRow row, std::string_view text) {
  state.panel.rows[indexIn(kPanelRowOrder, row)] = text;
}

const std::string& statusRowText(const NavState& state, StatusRow row) {
  return state.panel.rows[indexIn(kPanelRowOrder, row)];
}

}  // namespace uhm
