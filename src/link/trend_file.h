// A file plotted: a session recording or a data log, told apart by the recording's first line,
// read into trends with the times they put their values at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/trend_history.h"
#include "text/date_time.h"

namespace uhm {

struct TrendFile {
  std::unique_ptr<TrendHistory> trends;  // none when the file cannot be plotted
  // A ring's time plus this is milliseconds since 1970 UTC.
  std::int64_t epochOffsetMs = 0;
  std::int64_t firstMs = 0;  // the first and last point's time
  std::int64_t lastMs = 0;
  std::string about;    // the data source of a recording, or "data log"
  std::string damage;   // where a damaged recording stopped being read; empty if whole
  std::string leftOut;  // what of a data log could not be plotted, and why; empty if nothing
  std::string error;    // why it cannot be plotted
};

// A log without its date column is put on `today`. Touches nothing but the file and what it
// returns: it may run on a thread of its own.
TrendFile readTrendFile(const std::filesystem::path& path, const LocalDate& today);

}  // namespace uhm
