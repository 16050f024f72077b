// What the simulator has yet to put on its line. A frame goes out whole or not at all: when
// the line takes only part of one (nobody reading, a slow rate), the rest waits and goes
// first; frames that find the queue full are dropped whole and counted, so a stalled peer
// never sees a frame cut short and the queue never grows past its bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

namespace uhm::sim {

class LineQueue {
 public:
  // Writes what it can of `bytes`; returns how many it took (0 when the line is full now).
  using Writer = std::function<std::size_t(std::span<const std::uint8_t> bytes)>;

  // Four seconds of the fastest device at the slowest rate of the line.
  static constexpr std::size_t kDefaultLimit = 8192;

  explicit LineQueue(std::size_t limit = kDefaultLimit) : limit_(limit) {}

  // Queues one frame, or drops it whole when it would take the queue past its bound.
  void push(std::vector<std::uint8_t> frame);
  // Puts on the line what it takes now, oldest first.
  void flush(const Writer& write);

  std::size_t pendingBytes() const { return pending_; }
  int droppedFrames() const { return dropped_; }

 private:
  std::size_t limit_;
  std::deque<std::vector<std::uint8_t>> frames_;
  std::size_t sentOfFirst_ = 0;  // bytes of the first frame already on the line
  std::size_t pending_ = 0;
  int dropped_ = 0;
};

}  // namespace uhm::sim
