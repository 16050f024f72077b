// Faults the simulator can put on the line, for tests and training: silence, damaged frames,
// noise between frames.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "sim_options.h"

namespace uhm::sim {

class FaultInjector {
 public:
  explicit FaultInjector(const SimOptions& options);

  // What goes on the line for one frame at `now`: nothing while silent (once, or again and
  // again), the frame with a byte flipped every N-th frame, noise before it when asked for.
  std::vector<std::uint8_t> onLine(std::vector<std::uint8_t> frame, double now);
  bool silent(double now) const;

 private:
  double dropAfter_;
  double dropFor_;
  double dropEvery_;
  int corruptEvery_;
  bool noise_;
  int frames_ = 0;
  std::mt19937 random_;
};

}  // namespace uhm::sim
