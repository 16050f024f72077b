// Writing to the status log: the one place every subsystem reports to. The main window's list
// shows the log (display/status_list_view.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/app.h"

namespace uhm {

// Appends a line as it stands.
void addStatusLine(App& app, std::string_view text);
// The local time as hh:mm:ss directly followed by the text, which starts with a space.
void addTimedStatusLine(App& app, std::string_view text);
// A timed line that is news beyond this screen (the telemetry sends it as an event).
void addTimedStatusEvent(App& app, StatusKind kind, std::string_view text);
// A timed line " NAME line 3: ..." for each line of a file the program could not use.
void reportFileProblems(App& app, std::string_view fileName,
                        const std::vector<std::string>& problems);
std::string timeText(const Clock& clock);

}  // namespace uhm
