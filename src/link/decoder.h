// The decoder: turns the last good frame of a type into NavState values and lamps, runs the
// alarm and heading-source rules on what it gave, and says what else changed. It reads the
// settings, writes the state and the status log, and draws nothing: the receiver's caller
// hears of the frame after it.
#pragma once

#include <cstdint>
#include <span>

#include "core/frame_effects.h"
#include "core/nav_state.h"
#include "core/status_log.h"
#include "formats/nav_settings.h"

namespace uhm {

// The last-frame store of a receivable type that is read (empty span for a frame only checked
// and counted, and for any other type). 0xC1 shares the store of 0xC8 and fills only its first
// 31 bytes.
std::span<std::uint8_t> lastFrameStore(NavState& state, std::uint8_t type);

// Runs after every good frame, with the frame already in its last-frame store.
FrameEffects decodeFrame(NavState& state, const NavSettings& settings, StatusLog& log,
                         std::uint8_t type);

}  // namespace uhm
