// Local wall-clock time, as the status list, clock readout, logger and table files need it.
#pragma once

#include "protocol/date_time.h"

namespace uhm {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime now() const = 0;
  LocalTime timeOfDay() const { return now().time; }
  LocalDate date() const { return now().date; }
};

}  // namespace uhm
