// A clock that shows whatever the test sets.
#pragma once

#include <deque>

#include "platform/clock.h"

namespace uhm::test {

class FakeClock final : public Clock {
 public:
  // The next readings, one per call, in order; then `day` and `time` for ever.
  LocalDateTime now() const override {
    if (upcoming.empty()) return {day, time};
    const LocalDateTime next = upcoming.front();
    upcoming.pop_front();
    return next;
  }

  std::int64_t monotonicMilliseconds() const override { return monotonicMs; }
  std::int64_t utcMilliseconds() const override { return utcMs; }

  LocalTime time{12, 34, 56, 789};
  std::int64_t monotonicMs = 0;            // the tests move it on
  std::int64_t utcMs = 1'797'338'096'789;  // 2026-12-15T12:34:56.789Z
  LocalDate day{2026, 12, 15};
  mutable std::deque<LocalDateTime> upcoming;
};

}  // namespace uhm::test
