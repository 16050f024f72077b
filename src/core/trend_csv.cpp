/*
 * Builds the table by walking the rings side by side with one read position each, writing a row
 * for the least unwritten time until the span ends. This relies on each ring being in time order.
 */
#include "core/trend_csv.h"

#include <array>
#include <limits>
#include <optional>

#include "core/trend_chart.h"
#include "text/date_time.h"
#include "text/fixed_number.h"

namespace uhm {

std::string trendCsv(const TrendHistory& trends, std::int64_t fromMs, std::int64_t toMs,
                     std::int64_t epochOffsetMs) {
  std::string out = "time_utc,seconds";
  for (const TrendSeriesInfo& info : kTrendSeriesInfo) {
    out += ',';
    out += info.column;
  }
  out += '\n';
  // A merge of the rings by time: each row takes the points of every ring at the least time
  // not yet written.
  std::array<std::size_t, kTrendSeriesCount> next{};
  for (std::size_t i = 0; i < kTrendSeriesCount; ++i)
    next[i] = trends.rings[i].firstAtOrAfter(fromMs);
  std::optional<std::int64_t> firstMs;
  for (;;) {
    // The maximum stands for no points left; it can't be below toMs, so exhausted rings end the
    // loop too.
    std::int64_t ms = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < kTrendSeriesCount; ++i) {
      if (next[i] < trends.rings[i].size()) ms = std::min(ms, trends.rings[i].at(next[i]).ms);
    }
    if (ms >= toMs) break;
    if (!firstMs) firstMs = ms;
    out += formatUtcTimestamp(ms + epochOffsetMs);
    out += ',';
    out += fixedNumber(static_cast<double>(ms - *firstMs) / 1000.0, 3);
    for (std::size_t i = 0; i < kTrendSeriesCount; ++i) {
      out += ',';
      const TrendRing& ring = trends.rings[i];
      if (next[i] >= ring.size() || ring.at(next[i]).ms != ms) continue;
      double value = ring.at(next[i]).value;
      if (static_cast<TrendSeries>(i) == TrendSeries::Heading) value = wrappedHeading(value);
      out += fixedNumber(value, 3);
      // Only a ring with a point at this time moves on, so each row uses up at least one point.
      // Two points at the same time in one ring give two rows.
      ++next[i];
    }
    out += '\n';
  }
  return out;
}

}  // namespace uhm
