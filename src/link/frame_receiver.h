// The frame receiver: assembles frames from the sensor port one byte at a time, checks each
// with the link CRC-16, keeps the last good frame of every type, hands it to the decoder and
// returns what it was, for the caller to tell the views.
#pragma once

#include <cstdint>
#include <span>

#include "core/app.h"
#include "link/decoder.h"

namespace uhm {

enum ReceiveResult : std::int32_t {
  kBadFrame = 0,   // a frame failed its CRC
  kGoodFrame = 1,  // a good frame was stored and decoded
  kNothingWaiting = 2,
  kInputRanOut = 3,  // the partial frame waits for the next tick
};

struct ReceivedFrame {
  ReceiveResult result = kNothingWaiting;
  std::uint8_t type = 0;  // a good frame's
  FrameEffects effects;   // what decoding a good frame changed beyond the state
};

// One byte of the sensor's stream, arrived at `nowMs` on the monotonic clock: a frame it
// completes is checked, stored and decoded (kGoodFrame or kBadFrame); otherwise kInputRanOut.
// What the receive tick runs each byte through, and what reads a recording without a port.
[[nodiscard]] ReceivedFrame receiveByte(NavState& state, const NavSettings& settings,
                                        StatusLog& log, std::uint8_t byte, std::int64_t nowMs);

// Takes at most one frame per call (the 20 ms receive tick).
[[nodiscard]] ReceivedFrame receiveFrames(App& app);

// Drops a frame half-received (after a link loss, its rest will never come): the receiver
// hunts for the next frame's start.
void resetFrameReceiver(NavState& state);

}  // namespace uhm
