#include "setup/log_format.h"

#include <cstdio>

#include "text/digit_mask.h"

namespace uhm {
namespace {

constexpr const char* kRuleGroup = "======";
constexpr float kFeetPerMetre = 3.28f;  // the log's own factor, as a 32-bit float

// Any value outside the known choices falls back to the comma, so a run's separator is not empty.
std::string separatorFor(std::int32_t choice) {
  switch (choice) {
    case kSemicolonSeparator:
      return ";";
    case kTabSeparator:
      return "\t";
    default:
      return ",";
  }
}

// Removes every separator at the end, not just one: "a,b,," becomes "a,b". Without the empty test
// an empty separator would match forever and erase nothing.
void trimTrailing(std::string& line, const std::string& separator) {
  while (!separator.empty() && line.size() >= separator.size() &&
         line.compare(line.size() - separator.size(), separator.size(), separator) == 0) {
    line.erase(line.size() - separator.size());
  }
}

// The exact comparison works because -1 is a marker, the default in LogValues, and not a computed
// result. Other values, negative ones included, are printed as numbers.
std::string headingText(float heading) {
  return heading == -1.0f ? "---" : maskNumber(heading, 1, 1);
}

}  // namespace

std::uint32_t logColumnsOf(const NavSettings& s) {
  const struct {
    std::int32_t NavSettings::*setting;
    LogColumn column;
  } switches[] = {
      {&NavSettings::logTime, LogTimeColumns},
      {&NavSettings::logDate, LogDateColumn},
      {&NavSettings::logPitch, LogPitchColumn},
      {&NavSettings::logRoll, LogRollColumn},
      {&NavSettings::logUhmHeading, LogUhmHeadingColumn},
      {&NavSettings::logUrtHeading, LogUrtHeadingColumn},
      {&NavSettings::logNsgHeading, LogNsgHeadingColumn},
      {&NavSettings::logHeave, LogHeaveColumn},
  };
  std::uint32_t columns = 0;
  for (const auto& entry : switches) {
    if (isOn(s.*entry.setting)) columns |= entry.column;
  }
  return columns;
}

LogHeader buildLogHeader(const NavSettings& s) {
  LogHeader header;
  header.columns = logColumnsOf(s);
  header.separator = separatorFor(s.logSeparator);
  const auto has = [&](LogColumn c) { return (header.columns & c) != 0; };
  // Extends both lines together, so the rule line has a group for each title.
  const auto column = [&](const std::string& title) {
    header.ruleLine += kRuleGroup + header.separator;
    header.titleLine += title + header.separator;
  };
  if (has(LogTimeColumns)) {
    column("Time");
    column("Seconds");
  }
  if (has(LogDateColumn)) column("Date");
  if (has(LogPitchColumn)) column("Pitch\xBA");
  if (has(LogRollColumn)) column("Roll\xBA");
  if (has(LogUhmHeadingColumn)) column("uHM Hdg.\xBA");
  if (has(LogUrtHeadingColumn)) column("uRT Hdg.\xBA");
  if (has(LogNsgHeadingColumn)) column("NSG Hdg.\xBA");
  if (has(LogHeaveColumn))
    column(s.heaveUnit == kFeetPerSecondSquared ? "Heave(Ft.s-2)" : "Heave(ms-2)");
  // With no column chosen the rule line stays empty and the notice takes the place of the titles;
  // records fall back to the same notice.
  if (header.titleLine.empty()) {
    header.titleLine = kNoLogColumns;
  } else {
    trimTrailing(header.ruleLine, header.separator);
    trimTrailing(header.titleLine, header.separator);
  }
  return header;
}

std::string buildLogRecord(std::uint32_t columns, std::int32_t heaveUnit,
                           const std::string& separator, const LogValues& v) {
  std::string line;
  const auto has = [&](LogColumn c) { return (columns & c) != 0; };
  const auto field = [&](const std::string& text) { line += text + separator; };
  if (has(LogTimeColumns)) {
    field(formatTime(v.when.time));
    field(maskFixedPoint(millisecondsSinceMidnight(v.when.time), 3, 1, 2));
  }
  if (has(LogDateColumn)) field(formatLogDate(v.when.date));
  if (has(LogPitchColumn)) field(maskNumber(v.pitch, 1, 1));
  if (has(LogRollColumn)) field(maskNumber(v.roll, 1, 1));
  if (has(LogUhmHeadingColumn)) field(headingText(v.uhmHeading));
  if (has(LogUrtHeadingColumn)) field(headingText(v.urtHeading));
  if (has(LogNsgHeadingColumn)) field(headingText(v.nsgHeading));
  if (has(LogHeaveColumn)) {
    // The value arrives in m/s² and is converted only for the text: 2.0 becomes 6.56 in feet.
    const float heave = heaveUnit == kFeetPerSecondSquared ? v.heave * kFeetPerMetre : v.heave;
    field(maskNumber(heave, 1, 1));
  }
  if (line.empty()) return kNoLogColumns;
  trimTrailing(line, separator);
  return line;
}

// Reads the switches afresh, so its columns match a header only while the switches are as they
// were when that header was built.
std::string buildLogRecord(const NavSettings& s, const std::string& separator, const LogValues& v) {
  return buildLogRecord(logColumnsOf(s), s.heaveUnit, separator, v);
}

std::string dayLogFileName(const LocalDate& date, std::int32_t separator) {
  char name[32];
  std::snprintf(name, sizeof name, "%04d-%02d-%02d.%s", date.year, date.month, date.day,
                separator == kTabSeparator ? "txt" : "csv");
  return name;
}

}  // namespace uhm
