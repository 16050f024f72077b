// Assembles the frames the program sends to a device (commands 0xA3 and tables 0xA7) from the
// byte stream, checking their CRC.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace uhm::sim {

class CommandReader {
 public:
  // Feeds bytes; returns the complete frames with a good CRC.
  std::vector<std::vector<std::uint8_t>> feed(std::span<const std::uint8_t> bytes);
  int badFrames() const { return badFrames_; }

 private:
  std::vector<std::uint8_t> frame_;
  std::size_t length_ = 0;
  int badFrames_ = 0;
};

}  // namespace uhm::sim
