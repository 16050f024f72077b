// A reading of the local wall clock, and the texts the status list, the log files and the
// table files write it in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// One reading of the clock: a text built from several fields reads it once, so its time and
// date cannot disagree across a second or midnight.
struct LocalDateTime {
  LocalDate date;
  LocalTime time;
};

// hh:mm:ss, two digits each, 24-hour clock.
std::string formatTime(const LocalTime& time);
// The date as the log files, table names and table descriptions write it: "mm-dd-yyyy" to
// "dd-Mon-yy"; "--Error--" for a text shorter than ten characters.
std::string formatLogDate(const std::string& monthFirstDate);
// A date as dd-Mon-yy.
std::string formatLogDate(const LocalDate& date);

// "2026-12-15T12:34:56.789Z": ISO 8601 in UTC with milliseconds, from milliseconds since
// 1970-01-01 00:00 UTC (none before it).
std::string formatUtcTimestamp(std::int64_t millisecondsSinceEpoch);

// The other way: "2026-12-15T12:34:56Z" (milliseconds optional) to milliseconds since 1970-01-01
// 00:00 UTC; none for a text of another form or a date that does not exist.
std::optional<std::int64_t> parseUtcTimestamp(std::string_view text);

// Days from 1970-01-01 to the date, as a calendar counts them (negative before it).
std::int64_t daysSinceEpoch(const LocalDate& date);

// A zone given as its offset from UTC: "UTC" or "Z", "+01:00", "-05:30", "+0530", "+1", in
// minutes east of Greenwich; none for another form or more than 14 hours either way.
std::optional<int> parseUtcOffsetMinutes(std::string_view text);
// "UTC", "UTC+01:00", "UTC-05:30".
std::string utcOffsetText(int minutesEast);

// Milliseconds since local midnight, exactly.
std::int64_t millisecondsSinceMidnight(const LocalTime& time);

}  // namespace uhm
