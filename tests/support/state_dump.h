// One line of the decoded state after a frame: what the golden replays keep and compare.
#pragma once

#include <string>
#include <vector>

#include "core/nav_state.h"
#include "core/status_log.h"

namespace uhm::test {

std::string dumpState(const NavState& s, int result);

// The name of the held picture the panel draws a lamp colour with ("%GRNLED").
std::string lampPictureName(LampColour colour);

// The same line with what the frame set on the panel: the heading state, the five alarms and
// the five device lamps (the names of the pictures they are drawn with).
std::string dumpStateAndPanel(const NavState& s, int result);

// The log's kept lines as the window's list shows them, oldest first.
std::vector<std::string> shownLines(const StatusLog& log);

}  // namespace uhm::test
