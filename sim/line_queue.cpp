/*
 * Holds frames in order until a writer takes them. The byte count covers only what is unsent, so a
 * partly written first frame already frees room for push.
 */
#include "line_queue.h"

namespace uhm::sim {

void LineQueue::push(std::vector<std::uint8_t> frame) {
  if (frame.empty()) return;
  if (pending_ + frame.size() > limit_) {
    ++dropped_;
    return;
  }
  pending_ += frame.size();
  frames_.push_back(std::move(frame));
}

void LineQueue::flush(const Writer& write) {
  while (!frames_.empty()) {
    const std::vector<std::uint8_t>& first = frames_.front();
    const std::span<const std::uint8_t> rest = std::span(first).subspan(sentOfFirst_);
    const std::size_t taken = std::min(write(rest), rest.size());
    sentOfFirst_ += taken;
    pending_ -= taken;
    // A frame is popped only once fully taken; sentOfFirst_ marks where the next flush resumes.
    if (sentOfFirst_ < first.size()) return;  // the line is full: the rest goes next time
    frames_.pop_front();
    sentOfFirst_ = 0;
  }
}

}  // namespace uhm::sim
