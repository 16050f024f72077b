#include "setup/log_format.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "core/digit_mask.h"

namespace uhm {
namespace {

constexpr const char* kRuleGroup = "======";
constexpr float kFeetPerMetre = 3.28f;  // the log's own factor, as a 32-bit float

std::string separatorFor(std::int32_t choice) {
  switch (choice) {
    case 1:
      return ";";
    case 2:
      return "\t";
    default:
      return ",";
  }
}

void trimTrailing(std::string& line, const std::string& separator) {
  while (!separator.empty() && line.size() >= separator.size() &&
         line.compare(line.size() - separator.size(), separator.size(), separator) == 0) {
    line.erase(line.size() - separator.size());
  }
}

std::string headingText(float heading) {
  return heading == -1.0f ? "---" : maskNumber(heading, 1, 1);
}

}  // namespace

LogHeader buildLogHeader(const NavSettings& s) {
  LogHeader header;
  header.separator = separatorFor(s.logSeparator);
  const auto column = [&](const std::string& title) {
    header.ruleLine += kRuleGroup + header.separator;
    header.titleLine += title + header.separator;
  };
  if (s.logTime == 1) {
    column("Time");
    column("Seconds");
  }
  if (s.logDate == 1) column("Date");
  if (s.logPitch == 1) column("Pitch\xBA");
  if (s.logRoll == 1) column("Roll\xBA");
  if (s.logUhmHeading == 1) column("uHM Hdg.\xBA");
  if (s.logUrtHeading == 1) column("uRT Hdg.\xBA");
  if (s.logNsgHeading == 1) column("NSG Hdg.\xBA");
  if (s.logHeave == 1) column(s.heaveUnit == 1 ? "Heave(Ft.s-2)" : "Heave(ms-2)");
  if (header.titleLine.empty()) {
    header.titleLine = kNoLogColumns;
  } else {
    trimTrailing(header.ruleLine, header.separator);
    trimTrailing(header.titleLine, header.separator);
  }
  return header;
}

std::string buildLogRecord(const NavSettings& s, const std::string& separator, const LogValues& v) {
  std::string line;
  const auto field = [&](const std::string& text) { line += text + separator; };
  if (s.logTime == 1) {
    field(formatTime(v.when.time));
    field(maskFixedPoint(millisecondsSinceMidnight(v.when.time), 3, 1, 2));
  }
  if (s.logDate == 1) field(formatLogDate(v.when.date));
  if (s.logPitch == 1) field(maskNumber(v.pitch, 1, 1));
  if (s.logRoll == 1) field(maskNumber(v.roll, 1, 1));
  if (s.logUhmHeading == 1) field(headingText(v.uhmHeading));
  if (s.logUrtHeading == 1) field(headingText(v.urtHeading));
  if (s.logNsgHeading == 1) field(headingText(v.nsgHeading));
  if (s.logHeave == 1) {
    const float heave = s.heaveUnit == 1 ? v.heave * kFeetPerMetre : v.heave;
    field(maskNumber(heave, 1, 1));
  }
  if (line.empty()) return kNoLogColumns;
  trimTrailing(line, separator);
  return line;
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
