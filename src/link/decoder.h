// The decoder: turns the last good frame of a type into NavState values and lamps, and says
// what else changed; it draws no view (the receiver's caller hears of the frame after it).
#pragma once

#include <cstdint>

#include "core/app.h"
#include "core/frame_effects.h"

namespace uhm {

// Runs after every good frame, with the frame already in its last-frame store.
FrameEffects decodeFrame(App& app, std::uint8_t type);

}  // namespace uhm
