#include "text/date_time.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace uhm {

std::string formatTime(const LocalTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

std::string formatUtcTimestamp(std::int64_t millisecondsSinceEpoch) {
  const std::int64_t ms = millisecondsSinceEpoch < 0 ? 0 : millisecondsSinceEpoch;
  const std::int64_t days = ms / 86'400'000;
  const std::int64_t ofDay = ms % 86'400'000;
  // The civil date of a day count (proleptic Gregorian), counted in 400-year eras from
  // 0000-03-01 so that the leap day ends each year.
  const std::int64_t z = days + 719'468;
  const std::int64_t era = z / 146'097;
  const std::int64_t dayOfEra = z - era * 146'097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  char text[96];  // room for any 64-bit fields, though a real time fills 24
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ",
                static_cast<long long>(year), static_cast<long long>(month),
                static_cast<long long>(day), static_cast<long long>(ofDay / 3'600'000),
                static_cast<long long>(ofDay / 60'000 % 60),
                static_cast<long long>(ofDay / 1000 % 60), static_cast<long long>(ofDay % 1000));
  return text;
}

std::int64_t millisecondsSinceMidnight(const LocalTime& t) {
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
  return monthFirstDate.substr(3, 2) + monthText + monthFirstDate.substr(8, 2);
}

std::string formatLogDate(const LocalDate& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month, d.day, d.year);
  return formatLogDate(std::string(text));
}

}  // namespace uhm
