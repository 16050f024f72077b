// The frame receiver: assembles frames from the sensor port one byte at a time, checks each
// with the link CRC-16, keeps the last good frame of every type and hands it to the decoder.
#pragma once

#include <cstdint>
#include <span>

#include "core/app.h"

namespace uhm {

enum ReceiveResult : std::int32_t {
  kBadFrame = 0,   // a frame failed its CRC
  kGoodFrame = 1,  // a good frame was stored and decoded
  kNothingWaiting = 2,
  kInputRanOut = 3,  // the partial frame waits for the next tick
};

// Takes at most one frame per call (the 20 ms receive tick).
[[nodiscard]] ReceiveResult receiveFrames(App& app);

// The last-frame store of a receivable type (empty span for any other type). 0xC1 shares the
// store of 0xC8 and fills only its first 31 bytes.
std::span<std::uint8_t> lastFrameStore(NavState& state, std::uint8_t type);

}  // namespace uhm
