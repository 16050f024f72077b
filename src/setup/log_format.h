// The lines of a log file: header and footer blocks, records, and the date text. Bytes in the
// Windows-1252 code page (the angle titles end in 0xBA, º).
#pragma once

#include <cstdint>
#include <string>

#include "formats/nav_settings.h"
#include "platform/clock.h"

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

// The columns of a run, one bit each, in the order they are written.
enum LogColumn : std::uint32_t {
  LogTimeColumns = 1u << 0,  // the time and the seconds since midnight
  LogDateColumn = 1u << 1,
  LogPitchColumn = 1u << 2,
  LogRollColumn = 1u << 3,
  LogUhmHeadingColumn = 1u << 4,
  LogUrtHeadingColumn = 1u << 5,
  LogNsgHeadingColumn = 1u << 6,
  LogHeaveColumn = 1u << 7,
};

// The columns the settings' switches ask for.
std::uint32_t logColumnsOf(const NavSettings& settings);

struct LogHeader {
  std::uint32_t columns = 0;  // fixed with the header: every record of the run has them
  std::string separator;
  std::string ruleLine;
  std::string titleLine;
};

inline constexpr const char* kNoLogColumns = " ***  No Data selected to Log  *** ";

// The separator and the two header lines for the column switches of the settings.
LogHeader buildLogHeader(const NavSettings& settings);
// One record line (without its line end) of the run's columns; the heave unit is read for
// every record.
std::string buildLogRecord(std::uint32_t columns, std::int32_t heaveUnit,
                           const std::string& separator, const LogValues& values);
// The same with the columns the settings ask for now.
std::string buildLogRecord(const NavSettings& settings, const std::string& separator,
                           const LogValues& values);

// The log file of a day when none is named: "2027-01-03.csv" (".txt" for tab-separated
// lines), so a gateway started again the same day goes on in the same file.
std::string dayLogFileName(const LocalDate& date, std::int32_t separator);

}  // namespace uhm
