/*
 * Turns a local time of day into text and into a millisecond count: 01:02:03.004 gives "01:02:03"
 * and 3723004.
 */
#include "platform/clock.h"

#include <cstdio>

namespace uhm {

std::string formatTime(const LocalTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

std::int64_t millisecondsSinceMidnight(const LocalTime& t) {
  return ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1000LL + t.millisecond;
}

}  // namespace uhm
