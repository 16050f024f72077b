// Local wall-clock time, as the status list, clock readout, logger and table files need it, and
// universal time for the telemetry.
#pragma once

#include "text/date_time.h"

namespace uhm {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime now() const = 0;
  // Milliseconds of a clock that only goes forward (not the wall clock, which may be set):
  // what arrival times are stamped and compared with.
  virtual std::int64_t monotonicMilliseconds() const = 0;
  // Milliseconds since 1970-01-01 00:00 UTC: what goes to other machines, whatever this
  // one's time zone.
  virtual std::int64_t utcMilliseconds() const = 0;
  LocalTime timeOfDay() const { return now().time; }
  LocalDate date() const { return now().date; }
};

}  // namespace uhm
