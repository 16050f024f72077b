// Local wall-clock time, as the status list, clock readout, logger and table files need it.
#pragma once

#include <string>

namespace uhm {

struct LocalTime {
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
  int second = 0;  // 0-59
  int millisecond = 0;
};

struct LocalDate {
  int year = 2000;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
};

// hh:mm:ss, two digits each, 24-hour clock.
std::string formatTime(const LocalTime& time);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime timeOfDay() const = 0;
  virtual LocalDate date() const = 0;
  // Seconds since local midnight, with millisecond resolution.
  double secondsSinceMidnight() const;
};

}  // namespace uhm
