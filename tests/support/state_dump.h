// One line of the decoded state after a frame: what the golden replays keep and compare.
#pragma once

#include <string>

#include "core/nav_state.h"
#include "fake_kit.h"

namespace uhm::test {

std::string dumpState(const NavState& s, int result);

// The same line with what the frame set on the panel: the heading state, the five alarms and
// the five device lamps (their pictures, as the kit holds them).
std::string dumpStateAndPanel(const NavState& s, FakeKit& kit, int result);

}  // namespace uhm::test
