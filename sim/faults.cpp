/*
 * Passes each frame through silence, then corruption, then noise. Silenced frames return early and
 * do not count towards the corruption interval, and one seeded generator makes the random choices,
 * so the same calls repeat the same faults.
 */
#include "faults.h"

#include <cmath>

namespace uhm::sim {

FaultInjector::FaultInjector(const SimOptions& options)
    : dropAfter_(options.dropAfter),
      dropFor_(options.dropFor),
      dropEvery_(options.dropEvery),
      corruptEvery_(options.corruptEvery),
      noise_(options.noise),
      random_(options.seed) {}

bool FaultInjector::silent(double now) const {
  if (dropAfter_ < 0 || now < dropAfter_) return false;
  // With dropAfter_ 10, dropEvery_ 30 and dropFor_ 5, time 42 gives 2, which is silent, and 47
  // gives 7, which is not. A negative dropFor_ never ends the silence.
  const double into = dropEvery_ > 0 ? std::fmod(now - dropAfter_, dropEvery_) : now - dropAfter_;
  return dropFor_ < 0 || into < dropFor_;
}

std::vector<std::uint8_t> FaultInjector::onLine(std::vector<std::uint8_t> frame, double now) {
  if (silent(now)) return {};
  ++frames_;
  if (corruptEvery_ > 0 && frames_ % corruptEvery_ == 0 && frame.size() > 5) {
    // A payload byte, so the frame is still found and then fails its CRC.
    std::uniform_int_distribution<std::size_t> where(3, frame.size() - 3);
    frame[where(random_)] ^= 0x5A;
  }
  if (!noise_) return frame;
  std::uniform_int_distribution<int> count(1, 8);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(count(random_)));
  for (auto& b : line)
    b = static_cast<std::uint8_t>(byte(random_));
  line.insert(line.end(), frame.begin(), frame.end());
  return line;
}

}  // namespace uhm::sim
