#pragma once

#include "platform/clock.h"

namespace uhm {

// The machine's local clock.
class SystemClock final : public Clock {
 public:
  LocalTime timeOfDay() const override;
  LocalDate date() const override;
};

}  // namespace uhm
