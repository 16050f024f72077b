#include "core/trend_csv.h"

#include <array>
#include <limits>
#include <optional>

#include "core/trend_chart.h"
#include "platform/files.h"
#include "text/date_time.h"
#include "text/fixed_number.h"

namespace uhm {

namespace {

// What is handed on at a time: a few hundred rows.
constexpr std::size_t kPieceBytes = 64 * 1024;

}  // namespace

std::string trendCsv(const TrendHistory& trends, std::int64_t fromMs, std::int64_t toMs,
                     std::int64_t epochOffsetMs) {
  std::string whole;
  writeTrendCsv(trends, fromMs, toMs, epochOffsetMs, [&whole](std::string_view piece) {
    whole += piece;
    return true;
  });
  return whole;
}

bool writeTrendCsv(const TrendHistory& trends, std::int64_t fromMs, std::int64_t toMs,
                   std::int64_t epochOffsetMs, const std::function<bool(std::string_view)>& write) {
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
      ++next[i];
    }
    out += '\n';
    if (out.size() >= kPieceBytes) {
      if (!write(out)) return false;
      out.clear();
    }
  }
  return write(out);
}

bool writeTrendCsvFile(const std::filesystem::path& path, const TrendHistory& trends,
                       std::int64_t fromMs, std::int64_t toMs, std::int64_t epochOffsetMs) {
  FileReplacement file(path);
  // A write that failed is kept by the file and told by its commit.
  static_cast<void>(writeTrendCsv(trends, fromMs, toMs, epochOffsetMs,
                                  [&file](std::string_view rows) { return file.write(rows); }));
  return file.commit();
}

}  // namespace uhm
