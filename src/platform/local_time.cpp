/*
 * Converts between UTC milliseconds and local calendar time using the C library's time zone rules.
 */
#include "platform/local_time.h"

#include <ctime>

namespace uhm {

LocalDateTime localDateTimeAt(std::int64_t utcMilliseconds) {
  // Floored, so a time before 1970 does not round towards it.
  std::int64_t seconds = utcMilliseconds / 1000;
  std::int64_t millisecond = utcMilliseconds % 1000;
  // Division truncates towards zero: -1 gives second 0 and millisecond -1, corrected here to
  // second -1 and millisecond 999.
  if (millisecond < 0) {
    millisecond += 1000;
    --seconds;
  }
  const auto time = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&time, &local);
  return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
          {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millisecond)}};
}

std::int64_t localMidnightMs(const LocalDate& date) {
  std::tm local{};
  local.tm_year = date.year - 1900;
  local.tm_mon = date.month - 1;
  local.tm_mday = date.day;
  // A negative value makes mktime decide whether summer time applies on that date.
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&local)) * 1000;
}

}  // namespace uhm
