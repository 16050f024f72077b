/*
 * Builds frames from the sensor port's byte stream and passes the good ones to the decoder. Each
 * byte goes to the recorder and then through a state machine: two sync bytes, a type that fixes
 * the length, then data up to that length. A full frame is checked by CRC, copied to its type's
 * store and decoded. The partial frame lives in NavState, so it carries over from one call to the
 * next.
 */
#include "link/frame_receiver.h"

#include <algorithm>
#include <string>

#include "link/decoder.h"
#include "link/recording.h"
#include "protocol/byte_order.h"
#include "protocol/link_crc.h"

namespace uhm {
namespace {

enum FrameState : std::int32_t {
  kHunting = 0,
  kGotSync1 = 1,
  kGotSync2 = 2,
  kCollecting = 3,
};

ReceivedFrame checkFrame(NavState& s, const NavSettings& settings, StatusLog& log,
                         std::int64_t nowMs) {
  const auto length = static_cast<std::size_t>(s.frameLength);
  const std::span<const std::uint8_t> frame(s.rxFrame.data(), length);
  // Done before the CRC test so that both outcomes go back to hunting. The bytes in `rxFrame` are
  // untouched, so `frame` stays usable below.
  resetFrameReceiver(s);

  // The last two bytes hold the CRC, low byte first, and the sum covers all before them, sync
  // bytes included: in a 10-byte frame, bytes 0-7 are summed and compared with bytes 8-9.
  if (linkCrc16(frame.first(length - 2)) != u16le(frame, length - 2)) {
    ++s.badPacketCount;
    ++s.badPacketRun;
    return {kBadFrame, 0, {}};
  }

  s.commsWatchdog = 0;
  s.badPacketRun = 0;
  s.linkState = LinkState::Flowing;
  const auto type = static_cast<std::uint8_t>(s.frameType);
  const std::span<std::uint8_t> store = lastFrameStore(s, type);
  // Bounded by both sizes, so a short store takes the front of the frame and an empty one takes
  // nothing. It must precede `decodeFrame`, which expects the frame in its store.
  std::copy_n(frame.begin(), std::min(store.size(), length), store.begin());
  // Counted before it is decoded, so the data forms written by the decoding show the same
  // count as the main window's counter.
  ++s.goodPacketCount;
  s.frameArrivalMs = nowMs;
  const FrameEffects effects = decodeFrame(s, settings, log, type);
  s.packetCountsPending = true;
  return {kGoodFrame, type, effects};
}

ReceivedFrame receiveBytes(App& app) {
  NavState& s = app.state;
  SerialPorts& ports = app.ports;
  if (ports.bytesWaiting(PortSlot::Sensor) == 0) return {kNothingWaiting, 0, {}};

  // Reads single bytes and stops at the first completed frame, good or bad, so bytes of the next
  // frame stay in the port for the next call.
  for (;;) {
    if (ports.bytesWaiting(PortSlot::Sensor) == 0) return {kInputRanOut, 0, {}};
    std::uint8_t c = 0;
    if (ports.readBytes(PortSlot::Sensor, std::span(&c, 1)) != 1) return {kInputRanOut, 0, {}};
    // Recorded ahead of any check, so noise and bad frames are kept too.
    app.recorder.received(c);
    // Tested before `receiveByte` moves the state on, while `c` is still the type byte.
    if (s.frameState == kGotSync2 && c == kLookUpTable) app.kit.trace("LUT Coming!");
    const ReceivedFrame received =
        receiveByte(s, app.settings, app.statusLog, c, app.clock.monotonicMilliseconds());
    if (received.result != kInputRanOut) return received;
  }
}

}  // namespace

ReceivedFrame receiveByte(NavState& s, const NavSettings& settings, StatusLog& log, std::uint8_t c,
                          std::int64_t nowMs) {
  switch (s.frameState) {
    case kHunting:
      s.frameIndex = 0;
      if (c == kSync1) {
        s.rxFrame[0] = c;
        s.frameIndex = 1;
        s.frameState = kGotSync1;
      }
      break;
    case kGotSync1:
      // Anything but FE drops the byte, even another EF: it is not taken as a new start.
      if (c == kSync2) {
        s.rxFrame[1] = c;
        s.frameIndex = 2;
        s.frameState = kGotSync2;
      } else {
        s.frameState = kHunting;
        s.frameIndex = 0;
      }
      break;
    case kGotSync2: {
      const int length = receivedFrameLength(c);
      // A type with no known length cannot be collected, so the sync is given up and the hunt
      // starts again with the next byte.
      if (length == 0) {
        s.frameState = kHunting;
        s.frameIndex = 0;
        s.frameType = 0;
        break;
      }
      s.rxFrame[2] = c;
      s.frameIndex = 3;
      s.frameLength = static_cast<std::int16_t>(length);
      s.frameType = c;
      s.frameState = kCollecting;
      break;
    }
    default:
      // Inside a frame every byte is data, sync values included; the CRC decides.
      s.rxFrame[static_cast<std::size_t>(s.frameIndex)] = c;
      ++s.frameIndex;
      if (s.frameIndex >= s.frameLength) return checkFrame(s, settings, log, nowMs);
      break;
  }
  return {kInputRanOut, 0, {}};
}

void resetFrameReceiver(NavState& s) {
  s.frameState = kHunting;
  s.frameIndex = 0;
}

ReceivedFrame receiveFrames(App& app) {
  const ReceivedFrame received = receiveBytes(app);
  flushRecording(app);
  return received;
}

}  // namespace uhm
