#include "platform/system_clock.h"

#include <chrono>
#include <ctime>

namespace uhm {
namespace {

struct Now {
  std::tm local{};
  int millisecond = 0;
};

Now now() {
  const auto point = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(point);
  Now result;
  localtime_r(&seconds, &result.local);
  const auto sinceEpoch = point.time_since_epoch();
  result.millisecond = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
  return result;
}

}  // namespace

LocalTime SystemClock::timeOfDay() const {
  const Now n = now();
  return {n.local.tm_hour, n.local.tm_min, n.local.tm_sec, n.millisecond};
}

LocalDate SystemClock::date() const {
  const Now n = now();
  return {n.local.tm_year + 1900, n.local.tm_mon + 1, n.local.tm_mday};
}

}  // namespace uhm
