// How fast the heading turns, followed from one frame's heading and arrival time to the next.
#pragma once

#include <cstdint>

#include "core/nav_records.h"

namespace uhm {

// Takes the heading a frame carried and when it arrived (monotonic milliseconds). The rate is
// the first one measured, then smoothed over about a second; a gap of more than two seconds
// starts it again from this heading, with no rate until the next.
void followTurnRate(TurnRate& rate, float heading, std::int64_t arrivalMs);

}  // namespace uhm
