#pragma once

#include "platform/clock.h"

namespace uhm {

// The machine's local clock.
class SystemClock final : public Clock {
 public:
  LocalDateTime now() const override;
  std::int64_t monotonicMilliseconds() const override;
  std::int64_t utcMilliseconds() const override;
};

}  // namespace uhm
