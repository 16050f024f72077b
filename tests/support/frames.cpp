/*
 * Builds link frames in zeroed buffers: makeFrame places sync bytes, type and payload and then
 * seals them with the CRC, while SensorPacket::frame packs its fields into a payload and passes
 * that on to makeFrame. The CRC has to come last, since it covers all the bytes before it.
 */
#include "frames.h"

#include <stdexcept>

#include "protocol/byte_order.h"
#include "protocol/frame_types.h"
#include "protocol/link_crc.h"

namespace uhm::test {

std::vector<std::uint8_t> makeFrame(std::uint8_t type, const std::vector<std::uint8_t>& payload) {
  const int length = receivedFrameLength(type);
  // A type without a positive received length gets the command length instead.
  const std::size_t total = length > 0 ? static_cast<std::size_t>(length) : kCommandLength;
  // Two sync bytes, the type and two CRC bytes take 5, so a payload of exactly total - 5 still
  // fits.
  if (payload.size() > total - 5) throw std::invalid_argument("payload longer than the frame");
  std::vector<std::uint8_t> frame(total, 0);
  frame[0] = kSync1;
  frame[1] = kSync2;
  frame[2] = type;
  std::copy(payload.begin(), payload.end(), frame.begin() + 3);
  putU16le(frame, total - 2, linkCrc16(0, frame.data(), total - 2));
  return frame;
}

std::vector<std::uint8_t> makeFrame(std::uint8_t type,
                                    std::initializer_list<std::uint8_t> payload) {
  return makeFrame(type, std::vector<std::uint8_t>(payload));
}

std::vector<std::uint8_t> SensorPacket::frame() const {
  std::vector<std::uint8_t> payload(33, 0);
  std::span<std::uint8_t> p(payload);
  // Offsets below are positions in the whole frame: 3 becomes payload index 0, and the last word
  // at 34 fills indexes 31 and 32, the end of the 33 bytes.
  const auto at = [](std::size_t offset) { return offset - 3; };
  putU16le(p, at(3), magnetic);
  putU16le(p, at(5), static_cast<std::uint16_t>(heave));
  putU16le(p, at(7), static_cast<std::uint16_t>(pitch));
  putU16le(p, at(9), static_cast<std::uint16_t>(roll));
  putU16le(p, at(11), static_cast<std::uint16_t>(accelX));
  putU16le(p, at(13), static_cast<std::uint16_t>(accelY));
  putU16le(p, at(15), gyro);
  putU16le(p, at(17), nsg);
  p[at(19)] = status;
  p[at(20)] = flags;
  p[at(21)] = page;
  p[at(22)] = byteA;
  p[at(23)] = byteB;
  putU32le(p, at(24), doubleWord);
  for (std::size_t i = 0; i < 4; ++i) {
    putU16le(p, at(28 + 2 * i), static_cast<std::uint16_t>(words[i]));
  }
  return makeFrame(kSensorData, payload);
}

void append(std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
}

}  // namespace uhm::test
