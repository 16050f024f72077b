// Start-up: the start routine run once by the kit, and the start-up work done while the main
// window is being designed.
#pragma once

#include "core/app.h"

namespace uhm {

enum TimerId : int {
  kSlowTimer = 1,     // 500 ms, two alternating phases
  kIdleTimer = 2,     // 100 ms, no work
  kDisplayTimer = 3,  // 46 ms
  kReceiveTimer = 4,  // 20 ms
};

// Opens the picture library, defines the fonts, creates the main window (which runs the
// start-up work) and starts the four timers.
void startRoutine(App& app);

// The main window's design routine: state, pictures, controls, first drawing, settings, ports.
void runStartupWork(App& app);

// Ticks of the 46 ms timer between log lines or telegrams for a rate choice index 0-5;
// any other index keeps the current divider.
std::int32_t tickDivider(std::int32_t rateIndex, std::int32_t current);

}  // namespace uhm
