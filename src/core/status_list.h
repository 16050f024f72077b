// The status list of the main window: the one place every subsystem reports to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/app.h"

namespace uhm {

// The list's control on the main window; the window's table places it.
inline constexpr int kStatusListControl = 1260;
// The list keeps its newest lines, this many, so a run of weeks (a silent sensor adds a line
// every two seconds) holds the same memory and scrolls as fast as the first hour. 2,000 lines
// are well over a watch of anything but a failing link; the log file and the trace keep all.
inline constexpr int kStatusListLimit = 2000;

// Appends a line to the status list, drops the oldest past the limit and scrolls to the new
// one. The debug trace keeps a copy.
void addStatusLine(App& app, std::string_view text);
// The local time as hh:mm:ss directly followed by the text, which starts with a space.
void addTimedStatusLine(App& app, std::string_view text);
// A timed line that is news beyond this screen (the program's statusEvent hook hears of it).
void addTimedStatusEvent(App& app, StatusEvent event, std::string_view text);
// A timed line " NAME line 3: ..." for each line of a file the program could not use.
void reportFileProblems(App& app, std::string_view fileName,
                        const std::vector<std::string>& problems);
void scrollStatusListToEnd(App& app);
std::string timeText(const Clock& clock);

}  // namespace uhm
