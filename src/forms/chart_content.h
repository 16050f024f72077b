// What a chart control shows, given whole: strips stacked over one time axis, each with its own
// value axis and series, events marked across the strips, and a cursor. The kit draws it with
// a plotting library; the form decides every point.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace uhm {

// Times are milliseconds since 1970-01-01 00:00 UTC, shown in local time.
struct ChartPoint {
  double ms = 0;
  double value = 0;
};

struct ChartSeries {
  std::string name;  // its legend entry
  int colour = 0;    // palette index
  bool shown = true;
  // Lines drawn point to point; a gap in the data is a new run.
  std::vector<std::vector<ChartPoint>> runs;
};

// A value axis set by the form rather than fitted to the points: its ends and its step.
struct ChartValueAxis {
  double least = 0;
  double greatest = 1;
  double step = 1;
};

struct ChartStrip {
  std::string axisTitle;  // the value axis: what and in which unit
  std::vector<ChartSeries> series;
  std::optional<ChartValueAxis> axis = std::nullopt;  // none: fitted to the points shown
};

struct ChartMark {
  double ms = 0;
  std::string text;
  int colour = 0;  // palette index
};

// The zone a chart's time axis is labelled in: the panel's own clock, or UTC for a page that
// says its times are UTC.
enum class ChartTimeZone { Local, Utc };

struct ChartContent {
  double fromMs = 0;
  double toMs = 0;
  ChartTimeZone timeZone = ChartTimeZone::Local;
  std::vector<ChartStrip> strips;
  std::vector<ChartMark> marks;  // in time order
  std::optional<double> cursorMs;
};

// A chart with lines of text above it (what it is, where it came from) and below it (a summary),
// as it goes to a file.
struct ChartReport {
  std::vector<std::string> heading;
  ChartContent chart;
  std::vector<std::string> summary;
};

// The series of a chart are counted across its strips, top strip first: what a legend click
// reports.
inline int chartSeriesCount(const ChartContent& chart) {
  int count = 0;
  for (const ChartStrip& strip : chart.strips)
    count += static_cast<int>(strip.series.size());
  return count;
}

}  // namespace uhm
