#include "platform/clock.h"

#include <cstdio>

namespace uhm {

std::string formatTime(const LocalTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

double Clock::secondsSinceMidnight() const {
  const LocalTime t = timeOfDay();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
}

}  // namespace uhm
