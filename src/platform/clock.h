// Local wall-clock time, as the status list, clock readout, logger and table files need it.
#pragma once

#include "protocol/date_time.h"

namespace uhm {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime now() const = 0;
  // Milliseconds of a clock that only goes forward (not the wall clock, which may be set):
  // what arrival times are stamped and compared with.
  virtual std::int64_t monotonicMilliseconds() const = 0;
  LocalTime timeOfDay() const { return now().time; }
  LocalDate date() const { return now().date; }
};

}  // namespace uhm
