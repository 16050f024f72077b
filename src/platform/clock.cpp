#include "platform/clock.h"

namespace uhm {

double Clock::secondsSinceMidnight() const {
  const LocalTime t = timeOfDay();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
}

}  // namespace uhm
