// The main window's status list: the status log's newest lines, drawn on the display tick.
#pragma once

#include "core/app.h"

namespace uhm {

// Adds the lines written since the last call, keeps the list as long as the log and scrolls
// to the newest line. The debug trace keeps a copy of each line, so a run without a screen
// can be followed.
void drawNewStatusLines(App& app);

}  // namespace uhm
