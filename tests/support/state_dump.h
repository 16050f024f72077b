// One line of the decoded state after a frame: what the golden replays keep and compare.
#pragma once

#include <string>

#include "core/nav_state.h"

namespace uhm::test {

std::string dumpState(const NavState& s, int result);

}  // namespace uhm::test
