/*
 * Finds frames in a byte stream one byte at a time, keeping the unfinished one in frame_ between
 * calls, so a frame may arrive in pieces.
 */
#include "command_reader.h"

#include "protocol/byte_order.h"
#include "protocol/frame_types.h"
#include "protocol/link_crc.h"

namespace uhm::sim {

std::vector<std::vector<std::uint8_t>> CommandReader::feed(std::span<const std::uint8_t> bytes) {
  std::vector<std::vector<std::uint8_t>> frames;
  for (const std::uint8_t b : bytes) {
    if (frame_.empty()) {
      if (b == kSync1) frame_.push_back(b);
      continue;
    }
    if (frame_.size() == 1) {
      if (b == kSync2) {
        frame_.push_back(b);
      } else {
        frame_.clear();
        // The wrong byte may itself start a frame: kSync1, kSync1, kSync2 still opens one.
        if (b == kSync1) frame_.push_back(b);
      }
      continue;
    }
    if (frame_.size() == 2) {
      // The type fixes the length, and an unknown type drops back to the search for kSync1.
      length_ = b == kCommand ? kCommandLength : b == kLookUpTable ? kLookUpTableLength : 0;
      if (length_ == 0) {
        frame_.clear();
        continue;
      }
    }
    frame_.push_back(b);
    if (frame_.size() == length_) {
      // The CRC covers everything before its own two bytes.
      if (linkCrc16(0, frame_.data(), length_ - 2) == u16le(frame_, length_ - 2)) {
        frames.push_back(frame_);
      } else {
        ++badFrames_;
      }
      frame_.clear();
    }
  }
  return frames;
}

}  // namespace uhm::sim
