// Start-up: the start routine run once by the kit, and the start-up work done while the main
// window is being designed.
#pragma once

#include "core/app.h"
#include "core/schedule.h"

namespace uhm {

// Opens the picture library, defines the fonts, creates the main window (which runs the
// start-up work) and starts the four timers.
void startRoutine(App& app);

// The main window's design routine: state, pictures, controls, first drawing, settings, ports.
void runStartupWork(App& app);

}  // namespace uhm
