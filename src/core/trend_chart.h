// The trends as a chart: which series go in which strip and in which colour, a span of the
// rings reduced to two points per pixel column (every spike kept), lines broken where the data
// stop, the marks of the span, and the values at a cursor.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/trend_history.h"
#include "forms/chart_content.h"

namespace uhm {

struct TrendSeriesInfo {
  TrendSeries series;
  std::string_view name;    // the legend's
  std::string_view unit;    // as the readout and the CSV header write it
  std::string_view column;  // the CSV header's
  int strip;
  int colour;  // the kit's colour number
};

// In the order of TrendSeries.
inline constexpr std::array<TrendSeriesInfo, kTrendSeriesCount> kTrendSeriesInfo = {{
    {TrendSeries::Heading, "heading", "deg", "heading_deg", 0, 1},
    {TrendSeries::RateOfTurn, "rate of turn", "deg/s", "rate_of_turn_deg_per_s", 1, 4},
    {TrendSeries::Pitch, "pitch", "deg", "pitch_deg", 2, 2},
    {TrendSeries::Roll, "roll", "deg", "roll_deg", 2, 12},
    {TrendSeries::Heave, "heave", "m/s2", "heave_m_per_s2", 3, 9},
    {TrendSeries::Temperature, "temperature", "degC", "temperature_degC", 4, 5},
    {TrendSeries::GoodFramesPerSecond, "good frames", "/s", "good_frames_per_s", 5, 2},
    {TrendSeries::FailedFramesPerSecond, "CRC errors", "/s", "crc_errors_per_s", 5, 12},
}};

inline constexpr std::array<std::string_view, 6> kTrendStripTitles = {
    "heading (deg)", "turn (deg/s)", "pitch, roll (deg)",
    "heave (m/s2)",  "temp. (degC)", "frames (/s)",
};

struct TrendChartView {
  std::int64_t fromMs = 0;  // the span, on the rings' clock
  std::int64_t toMs = 0;
  std::int64_t epochOffsetMs = 0;  // a ring's time plus this: milliseconds since 1970 UTC
  int columns = 600;               // the plot's width in pixels
  bool wrapHeading = false;        // 0-360 rather than carried on across north
  std::array<bool, kTrendSeriesCount> shown = {true, true, true, true, true, true, true, true};
  std::optional<std::int64_t> cursorMs;
};

// Points further apart than this (or three columns, if more) are not joined: the data stopped.
inline constexpr std::int64_t kTrendGapMs = 2'500;

ChartContent trendChart(const TrendHistory& trends, const TrendChartView& view);
// For a page: the strips of what the span holds nothing of (a data log's rate of turn,
// temperature and frames) left out. The form keeps every strip: its legend is clicked by place.
void leaveOutEmptyStrips(ChartContent& chart);

// The value of a ring at `ms`: its last point at or before then, unless the data had stopped.
std::optional<double> trendValueAt(const TrendRing& ring, std::int64_t ms);

// "heading 55.2 deg  rate of turn 0.3 deg/s ..." at `ms`, the series that have a value.
std::string trendValuesText(const TrendHistory& trends, std::int64_t ms, bool wrapHeading);

// A series over a span: how many points, their mean and standard deviation, least and
// greatest.
struct TrendStats {
  std::size_t count = 0;
  double mean = 0;
  double standardDeviation = 0;
  double least = 0;
  double greatest = 0;
};
TrendStats trendStats(const TrendRing& ring, std::int64_t fromMs, std::int64_t toMs);
// The same of headings around the circle: the circular mean and spread (degrees), the least
// and greatest as read 0 up to 360.
TrendStats headingStats(const TrendRing& ring, std::int64_t fromMs, std::int64_t toMs);

// "pitch          mean 1.20  sd 3.90  min -8.10  max 9.30  deg  (7200 points)", one a series
// with points, for a report; the heading's around the circle.
std::vector<std::string> trendSummary(const TrendHistory& trends, std::int64_t fromMs,
                                      std::int64_t toMs);

// A heading carried on across north brought back to 0 up to 360.
double wrappedHeading(double heading);

}  // namespace uhm
