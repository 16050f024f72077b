// Sending at a rate from the display tick, whose 46 ms do not divide every period.
#pragma once

#include <cstdint>

namespace uhm {

// True when something is due at `now` (monotonic ms), and `next` moved on by one period: the
// rate on average, a tick early or late at a time; after a pause, no burst to catch up.
inline bool dueAtRate(std::int64_t now, std::int64_t& next, int perSecond) {
  if (now < next) return false;
  const std::int64_t period = 1000 / perSecond;
  next += period;
  if (now - next > period) next = now + period;
  return true;
}

}  // namespace uhm
