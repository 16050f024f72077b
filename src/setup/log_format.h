// The lines of a log file: header and footer blocks, records, and the date text. Bytes in the
// Windows-1252 code page (the angle titles end in 0xBA, º).
#pragma once

#include <string>

#include "platform/clock.h"
#include "setup/nav_settings.h"

namespace uhm {

// The values of one record.
struct LogValues {
  LocalDateTime when;  // one reading of the clock for the time, seconds and date columns
  float pitch = 0;
  float roll = 0;
  float uhmHeading = -1;
  float urtHeading = -1;
  float nsgHeading = -1;
  float heave = 0;  // m/s²
};

struct LogHeader {
  std::string separator;
  std::string ruleLine;
  std::string titleLine;
};

inline constexpr const char* kNoLogColumns = " ***  No Data selected to Log  *** ";

// The separator and the two header lines for the column switches of the settings.
LogHeader buildLogHeader(const NavSettings& settings);
// One record line (without its line end); `heaveUnit` is read for every record.
std::string buildLogRecord(const NavSettings& settings, const std::string& separator,
                           const LogValues& values);

// "mm-dd-yyyy" to "dd-Mon-yy"; "--Error--" for a text shorter than ten characters.
std::string formatLogDate(const std::string& monthFirstDate);
// A date as dd-Mon-yy.
std::string formatLogDate(const LocalDate& date);

}  // namespace uhm
