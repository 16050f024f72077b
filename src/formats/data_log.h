// A data log read back: the records of every run the file holds (a log not overwritten gains a
// run each time logging starts), each at its time with the values of its run's columns, in
// whatever separator and column set the run was written with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/date_time.h"

namespace uhm {

struct DataLogRecord {
  // Milliseconds since local midnight of the first record's day: at the record's own date
  // where the run has a date column, else carried on across midnight.
  std::int64_t ms = 0;
  std::optional<float> pitch;  // degrees
  std::optional<float> roll;
  std::optional<float> uhmHeading;  // none where the log wrote "---"
  std::optional<float> urtHeading;
  std::optional<float> nsgHeading;
  std::optional<float> heave;  // m/s², whatever unit the run wrote it in
};

struct DataLog {
  std::vector<DataLogRecord> records;
  std::optional<LocalDate> firstDate;  // when the runs have a date column
  std::string error;                   // why it cannot be plotted; empty when it can
  // Records earlier than one before them (a clock set back, a run of a day before appended
  // after a later one): a time line cannot hold them, so they are left out and counted.
  std::size_t leftOut = 0;
  std::size_t firstLeftOutLine = 0;
};

// "12 records left out: earlier than a record before them, as after a clock set back (the
// first at line 345)"; empty when none was.
std::string leftOutText(const DataLog& log);

// The file's bytes as the logger wrote them (Windows-1252; UTF-8 read as well).
DataLog parseDataLog(std::string_view text);

}  // namespace uhm
