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
  // A time before 1970 is written as 1970-01-01T00:00:00.000Z. With no negative values, the
  // divisions below all round down as the date arithmetic needs.
  const std::int64_t ms = millisecondsSinceEpoch < 0 ? 0 : millisecondsSinceEpoch;
  const std::int64_t days = ms / 86'400'000;
  const std::int64_t ofDay = ms % 86'400'000;
  // The civil date of a day count (proleptic Gregorian), counted in 400-year eras from
  // 0000-03-01 so that the leap day ends each year.
  const std::int64_t z = days + 719'468;
  const std::int64_t era = z / 146'097;
  const std::int64_t dayOfEra = z - era * 146'097;
  // Takes out the leap days gathered so far, so that dividing by 365 gives whole years.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Day 0 of the count gives day 306 of the March year, so (5 * 306 + 2) / 153 = 10, which is
  // January; the day comes out as 1 and the year as 1969 + 1.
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

std::optional<std::int64_t> parseUtcTimestamp(std::string_view text) {
  const auto digits = [&](std::size_t at, std::size_t count) -> std::optional<std::int64_t> {
    if (at + count > text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const bool shaped = text.size() >= 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' &&
                      text[13] == ':' && text[16] == ':' && text.back() == 'Z';
  if (!shaped) return std::nullopt;
  const auto year = digits(0, 4);
  const auto month = digits(5, 2);
  const auto day = digits(8, 2);
  const auto hour = digits(11, 2);
  const auto minute = digits(14, 2);
  const auto second = digits(17, 2);
  std::optional<std::int64_t> millisecond = 0;
  if (text.size() == 24 && text[19] == '.') {
    millisecond = digits(20, 3);
  } else if (text.size() != 20) {
    return std::nullopt;
  }
  if (!year || !month || !day || !hour || !minute || !second || !millisecond) return std::nullopt;
  constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
  if (*month < 1 || *month > 12 || *day < 1 ||
      *day > kMonthDays[*month - 1] - (*month == 2 && !leap ? 1 : 0) || *hour > 23 ||
      *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  const std::int64_t days =
      daysSinceEpoch({static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day)});
  return days * 86'400'000 + *hour * 3'600'000 + *minute * 60'000 + *second * 1000 + *millisecond;
}

std::int64_t daysSinceEpoch(const LocalDate& date) {
  // The day count of a civil date: the inverse of the era arithmetic above.
  const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t dayOfYear =
      (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146'097 + dayOfEra - 719'468;
}

std::optional<int> parseUtcOffsetMinutes(std::string_view text) {
  if (text == "UTC" || text == "utc" || text == "Z" || text == "z") return 0;
  if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
  const int sign = text[0] == '-' ? -1 : 1;
  std::string_view rest = text.substr(1);
  std::string_view hours = rest;
  std::string_view minutes;
  if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
    hours = rest.substr(0, colon);
    minutes = rest.substr(colon + 1);
    if (minutes.size() != 2) return std::nullopt;
  } else if (rest.size() == 4) {
    hours = rest.substr(0, 2);
    minutes = rest.substr(2);
  }
  const auto number = [](std::string_view digits) -> std::optional<int> {
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return value;
  };
  const std::optional<int> h = number(hours);
  const std::optional<int> m = minutes.empty() ? std::optional<int>(0) : number(minutes);
  if (!h || !m || *m > 59 || *h * 60 + *m > 14 * 60) return std::nullopt;
  return sign * (*h * 60 + *m);
}

std::string utcOffsetText(int minutesEast) {
  if (minutesEast == 0) return "UTC";
  const int size = minutesEast < 0 ? -minutesEast : minutesEast;
  char text[16];
  std::snprintf(text, sizeof text, "UTC%c%02d:%02d", minutesEast < 0 ? '-' : '+', size / 60,
                size % 60);
  return text;
}

std::int64_t millisecondsSinceMidnight(const LocalTime& t) {
  // The 64-bit factors widen the sum before it grows; 23:59:59.999 gives 86,399,999.
  return ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1000LL + t.millisecond;
}

std::string formatLogDate(const std::string& monthFirstDate) {
  // Ten characters guarantee that the pieces cut at 3 and 8 exist.
  if (monthFirstDate.size() < 10) return "--Error--";
  static constexpr std::array<const char*, 12> kMonths = {"-Jan-", "-Feb-", "-Mar-", "-Apr-",
                                                          "-May-", "-Jun-", "-Jul-", "-Aug-",
                                                          "-Sep-", "-Oct-", "-Nov-", "-Dec-"};
  // Text that is no number reads as 0, which the range test keeps out of the table.
  const int month = std::atoi(monthFirstDate.substr(0, 2).c_str());
  const std::string monthText =
      month >= 1 && month <= 12 ? kMonths[static_cast<std::size_t>(month - 1)] : "";
  return monthFirstDate.substr(3, 2) + monthText + monthFirstDate.substr(8, 2);
}

std::string formatLogDate(const LocalDate& d) {
  char text[32];
  // Zero padding puts the fields at the fixed places the other overload cuts from.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month, d.day, d.year);
  return formatLogDate(std::string(text));
}

}  // namespace uhm
