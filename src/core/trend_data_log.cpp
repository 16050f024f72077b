#include "core/trend_data_log.h"

#include <algorithm>
#include <optional>

namespace uhm {

std::unique_ptr<TrendHistory> dataLogTrends(const DataLog& log) {
  auto trends = std::make_unique<TrendHistory>(std::max<std::size_t>(1, log.records.size()),
                                               RingMemory::AsUsed);
  using Heading = std::optional<float> DataLogRecord::*;
  Heading heading = nullptr;
  for (const Heading column :
       {&DataLogRecord::urtHeading, &DataLogRecord::uhmHeading, &DataLogRecord::nsgHeading}) {
    const bool held = std::any_of(log.records.begin(), log.records.end(),
                                  [&](const DataLogRecord& r) { return (r.*column).has_value(); });
    if (held) {
      heading = column;
      break;
    }
  }
  const auto add = [&](TrendSeries series, std::int64_t ms, const std::optional<float>& value) {
    if (value) (*trends)[series].add(ms, *value);
  };
  for (const DataLogRecord& record : log.records) {
    if (heading != nullptr && record.*heading) {
      (*trends)[TrendSeries::Heading].add(record.ms, trends->heading.unwrap(*(record.*heading)));
    }
    add(TrendSeries::Pitch, record.ms, record.pitch);
    add(TrendSeries::Roll, record.ms, record.roll);
    add(TrendSeries::Heave, record.ms, record.heave);
  }
  return trends;
}

}  // namespace uhm
