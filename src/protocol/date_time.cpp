/*
 * Turns local times and dates into log text and a time of day into milliseconds, the LocalDate
 * overload going through the text one.
 */
#include "protocol/date_time.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace uhm {

std::string formatTime(const LocalTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

std::int64_t millisecondsSinceMidnight(const LocalTime& t) {
  // The LL constants keep the sum in 64 bits. 01:02:03.004 gives 3723 s, so 3723004.
  return ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1000LL + t.millisecond;
}

std::string formatLogDate(const std::string& monthFirstDate) {
  if (monthFirstDate.size() < 10) return "--Error--";
  static constexpr std::array<const char*, 12> kMonths = {"-Jan-", "-Feb-", "-Mar-", "-Apr-",
                                                          "-May-", "-Jun-", "-Jul-", "-Aug-",
                                                          "-Sep-", "-Oct-", "-Nov-", "-Dec-"};
  const int month = std::atoi(monthFirstDate.substr(0, 2).c_str());
  const std::string monthText =
      month >= 1 && month <= 12 ? kMonths[static_cast<std::size_t>(month - 1)] : "";
  // Picks fixed positions from MM-DD-YYYY: "03-07-2024" becomes "07-Mar-24". The separators
  // themselves are not checked.
  return monthFirstDate.substr(3, 2) + monthText + monthFirstDate.substr(8, 2);
}

std::string formatLogDate(const LocalDate& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month, d.day, d.year);
  return formatLogDate(std::string(text));
}

}  // namespace uhm
