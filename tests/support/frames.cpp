#include "frames.h"

#include <stdexcept>

#include "link/byte_order.h"
#include "link/frame_types.h"
#include "link/link_crc.h"

namespace uhm::test {

std::vector<std::uint8_t> makeFrame(std::uint8_t type, const std::vector<std::uint8_t>& payload) {
  const int length = receivedFrameLength(type);
  const std::size_t total = length > 0 ? static_cast<std::size_t>(length) : kCommandLength;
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

void append(std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
}

}  // namespace uhm::test
