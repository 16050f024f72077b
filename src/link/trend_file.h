// A file plotted: a session recording or a data log, told apart by the recording's first line,
// read into trends with the times they put their values at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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
  // The zone a data log's local times were read in ("local times read as UTC+01:00, as
  // given"); empty for a recording, whose times are UTC.
  std::string zone;
  std::string error;  // why it cannot be plotted
};

// A data log's times are the wall clock of where it was written: read in the zone given (minutes
// east of UTC), or else in this computer's. A log without its date column is put on `today`.
// Touches nothing but the file and what it returns: it may run on a thread of its own.
TrendFile readTrendFile(const std::filesystem::path& path, const LocalDate& today,
                        std::optional<int> logZoneMinutes = std::nullopt);

}  // namespace uhm
