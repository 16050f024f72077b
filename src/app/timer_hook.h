// The program's whole periodic schedule, driven by the four timers of the main window.
#pragma once

#include "core/app.h"

namespace uhm {

// Runs the duty of one timer tick. Returns 1 for the four timers of the schedule, 0 for any
// other id (left to the kit).
int onTimer(App& app, int timerId);

}  // namespace uhm
