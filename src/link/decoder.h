// The decoder: turns the last good frame of a type into NavState values and lamps, and says
// what else changed; it draws no view (the receiver's caller hears of the frame after it).
#pragma once

#include <cstdint>
#include <span>

#include "core/app.h"
#include "core/frame_effects.h"

namespace uhm {

// The last-frame store of a receivable type (empty span for any other type). 0xC1 shares the
// store of 0xC8 and fills only its first 31 bytes.
std::span<std::uint8_t> lastFrameStore(NavState& state, std::uint8_t type);

// Runs after every good frame, with the frame already in its last-frame store.
FrameEffects decodeFrame(App& app, std::uint8_t type);

}  // namespace uhm
