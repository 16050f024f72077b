// A clock that shows whatever the test sets.
#pragma once

#include "platform/clock.h"

namespace uhm::test {

class FakeClock final : public Clock {
 public:
  LocalTime timeOfDay() const override { return time; }
  LocalDate date() const override { return day; }

  LocalTime time{12, 34, 56, 789};
  LocalDate day{2026, 12, 15};
};

}  // namespace uhm::test
