// The status list of the main window: the one place every subsystem reports to.
#pragma once

#include <string>
#include <string_view>

#include "core/app.h"

namespace uhm {

// The list's control on the main window; the window's table places it.
inline constexpr int kStatusListControl = 1260;

// Appends a line to the status list and scrolls to it. The debug trace keeps a copy.
void addStatusLine(App& app, std::string_view text);
// The local time as hh:mm:ss directly followed by the text, which starts with a space.
void addTimedStatusLine(App& app, std::string_view text);
void scrollStatusListToEnd(App& app);
std::string timeText(const Clock& clock);

}  // namespace uhm
