/*
 * Local time and UTC milliseconds come from the system clock, which jumps when it is set;
 * monotonicMilliseconds() reads the steady clock, whose values only serve to measure intervals.
 */
#include "platform/system_clock.h"

#include <chrono>
#include <ctime>

namespace uhm {

LocalDateTime SystemClock::now() const {
  const auto point = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(point);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch = point.time_since_epoch();
  // Taken from the same point as the seconds, so both describe one instant.
  const auto millisecond = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
  // tm counts years from 1900 and months from 0: 126 and 0 become 2026 and 1.
  return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
          {local.tm_hour, local.tm_min, local.tm_sec, millisecond}};
}

std::int64_t SystemClock::monotonicMilliseconds() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t SystemClock::utcMilliseconds() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace uhm
