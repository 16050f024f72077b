// The four timers of the main window and the dividers of the 46 ms tick: what the schedule
// is, for the start-up that runs it and the forms that change its rates.
#pragma once

#include <cstdint>

namespace uhm {

enum TimerId : int {
  kSlowTimer = 1,     // 500 ms, two alternating phases
  kIdleTimer = 2,     // 100 ms, no work
  kDisplayTimer = 3,  // 46 ms
  kReceiveTimer = 4,  // 20 ms
};

// Ticks of the 46 ms timer between log lines or telegrams for a rate choice index 0-5;
// any other index keeps the current divider.
std::int32_t tickDivider(std::int32_t rateIndex, std::int32_t current);

}  // namespace uhm
