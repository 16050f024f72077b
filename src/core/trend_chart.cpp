#include "core/trend_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "text/fixed_number.h"

namespace uhm {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The colours of the marks, by kind.
int markColour(TrendMarkKind kind) {
  switch (kind) {
    case TrendMarkKind::LinkLost:
    case TrendMarkKind::AlarmRaised:
      return 12;
    case TrendMarkKind::LinkRecovered:
    case TrendMarkKind::AlarmCleared:
      return 2;
    case TrendMarkKind::AlarmAccepted:
      return 6;
    case TrendMarkKind::HeadingSource:
      return 1;
    case TrendMarkKind::Calibration:
      return 5;
  }
  return 0;
}

// The columns of a span as lines: each column that holds points gives its least and greatest,
// in the order that joins the next column by the shorter stroke; empty columns longer than a
// gap end a line. A wrapped heading also ends a line where it crosses north.
std::vector<std::vector<ChartPoint>> columnRuns(const TrendRing& ring, const TrendChartView& view,
                                                bool wrap) {
  std::vector<std::vector<ChartPoint>> runs;
  const std::vector<TrendColumn> columns = decimate(ring, view.fromMs, view.toMs, view.columns);
  if (columns.empty()) return runs;
  const double width =
      static_cast<double>(view.toMs - view.fromMs) / static_cast<double>(columns.size());
  // The limit is the gap time in columns, but at least 3. A 60 s span in 600 columns has 100 ms
  // columns, so the limit is 25 and the 26th empty column ends the line; a one-hour span has 6 s
  // columns and the limit stays 3.
  const double gapColumns = std::max(3.0, static_cast<double>(kTrendGapMs) / width);
  double emptyRun = 0;
  std::vector<ChartPoint> run;
  const auto endRun = [&] {
    // A moved-from vector has no specified content, so it is cleared before reuse.
    if (!run.empty()) runs.push_back(std::move(run));
    run.clear();
  };
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const TrendColumn& column = columns[i];
    if (column.empty) {
      if (++emptyRun > gapColumns) endRun();
      continue;
    }
    emptyRun = 0;
    // Both values of a column share the time at its middle, hence the half.
    const double ms = static_cast<double>(view.fromMs + view.epochOffsetMs) +
                      (static_cast<double>(i) + 0.5) * width;
    double least = column.least;
    double greatest = column.greatest;
    // Each end is wrapped by itself, so the least can end up above the greatest: 359 to 361
    // becomes 359 and 1, which add then puts in separate lines.
    if (wrap) {
      least = wrappedHeading(least);
      greatest = wrappedHeading(greatest);
    }
    const auto add = [&](double value) {
      // A step above 180 degrees is taken as crossing north: 359 to 1 differs by 358 and starts a
      // new line, while 10 to 170 stays joined.
      if (wrap && !run.empty() && std::abs(value - run.back().value) > 180.0) endRun();
      run.push_back({ms, value});
    };
    // From the last point to the nearer end of this column first.
    const bool greatestFirst =
        !run.empty() && std::abs(run.back().value - greatest) < std::abs(run.back().value - least);
    // With the last point at 9 and a column from 2 to 8, 8 is added first and then 2. A tie or an
    // empty run starts with the least.
    add(greatestFirst ? greatest : least);
    if (greatest != least) add(greatestFirst ? least : greatest);
  }
  endRun();
  return runs;
}

}  // namespace

// fmod keeps the sign of its input, so -10 stays -10 and needs 360 added to give 350; 725 gives 5
// directly.
double wrappedHeading(double heading) {
  const double wrapped = std::fmod(heading, 360.0);
  return wrapped < 0 ? wrapped + 360.0 : wrapped;
}

ChartContent trendChart(const TrendHistory& trends, const TrendChartView& view) {
  ChartContent chart;
  chart.fromMs = static_cast<double>(view.fromMs + view.epochOffsetMs);
  chart.toMs = static_cast<double>(view.toMs + view.epochOffsetMs);
  for (std::string_view title : kTrendStripTitles)
    chart.strips.push_back({std::string(title), {}});
  for (const TrendSeriesInfo& info : kTrendSeriesInfo) {
    const auto index = static_cast<std::size_t>(info.series);
    ChartSeries series;
    series.name = std::string(info.name);
    series.colour = info.colour;
    series.shown = view.shown[index];
    if (series.shown) {
      series.runs = columnRuns(trends[info.series], view,
                               view.wrapHeading && info.series == TrendSeries::Heading);
    }
    chart.strips[static_cast<std::size_t>(info.strip)].series.push_back(std::move(series));
  }
  // A heading brought back to 0 up to 360 is read against the cardinal points.
  if (view.wrapHeading) {
    const auto headingStrip =
        kTrendSeriesInfo[static_cast<std::size_t>(TrendSeries::Heading)].strip;
    chart.strips[static_cast<std::size_t>(headingStrip)].axis = ChartValueAxis{0, 360, 90};
  }
  for (std::size_t i = 0; i < trends.marks.size(); ++i) {
    const TrendMark& mark = trends.marks.at(i);
    if (mark.ms < view.fromMs || mark.ms > view.toMs) continue;
    chart.marks.push_back({static_cast<double>(mark.ms + view.epochOffsetMs), trendMarkText(mark),
                           markColour(mark.kind)});
  }
  if (view.cursorMs) chart.cursorMs = static_cast<double>(*view.cursorMs + view.epochOffsetMs);
  return chart;
}

void leaveOutEmptyStrips(ChartContent& chart) {
  std::erase_if(chart.strips, [](const ChartStrip& strip) {
    return std::all_of(strip.series.begin(), strip.series.end(),
                       [](const ChartSeries& series) { return series.runs.empty(); });
  });
}

std::optional<double> trendValueAt(const TrendRing& ring, std::int64_t ms) {
  const std::size_t after = ring.firstAtOrAfter(ms);
  if (after < ring.size() && ring.at(after).ms == ms) return ring.at(after).value;
  if (after == 0) return std::nullopt;
  const TrendPoint before = ring.at(after - 1);
  if (ms - before.ms > kTrendGapMs) return std::nullopt;
  return before.value;
}

TrendStats trendStats(const TrendRing& ring, std::int64_t fromMs, std::int64_t toMs) {
  TrendStats stats;
  // Welford's running mean and sum of squares: exact enough over a million points.
  double squares = 0;
  for (std::size_t i = ring.firstAtOrAfter(fromMs); i < ring.size(); ++i) {
    const TrendPoint point = ring.at(i);
    if (point.ms >= toMs) break;
    const double value = point.value;
    // The first value seeds both limits; otherwise the initial 0 would stay the least of
    // all-positive data.
    if (stats.count == 0) stats.least = stats.greatest = value;
    ++stats.count;
    // The sum needs the mean from before and after the update. For 2 and then 4 the mean goes from
    // 2 to 3, and squares grows by (4 - 2) * (4 - 3) = 2, giving a deviation of about 1.41.
    const double before = stats.mean;
    stats.mean += (value - before) / static_cast<double>(stats.count);
    squares += (value - before) * (value - stats.mean);
    stats.least = std::min(stats.least, value);
    stats.greatest = std::max(stats.greatest, value);
  }
  // Dividing by one less than the count needs two points; a single point keeps a deviation of 0.
  if (stats.count > 1)
    stats.standardDeviation = std::sqrt(squares / static_cast<double>(stats.count - 1));
  return stats;
}

TrendStats headingStats(const TrendRing& ring, std::int64_t fromMs, std::int64_t toMs) {
  TrendStats stats;
  double sines = 0;
  double cosines = 0;
  for (std::size_t i = ring.firstAtOrAfter(fromMs); i < ring.size(); ++i) {
    const TrendPoint point = ring.at(i);
    if (point.ms >= toMs) break;
    const double heading = wrappedHeading(point.value);
    if (stats.count == 0) stats.least = stats.greatest = heading;
    ++stats.count;
    sines += std::sin(heading * kRadiansPerDegree);
    cosines += std::cos(heading * kRadiansPerDegree);
    stats.least = std::min(stats.least, heading);
    stats.greatest = std::max(stats.greatest, heading);
  }
  if (stats.count == 0) return stats;
  const double count = static_cast<double>(stats.count);
  stats.mean = wrappedHeading(std::atan2(sines / count, cosines / count) / kRadiansPerDegree);
  // The spread around the circle: 0 for one heading held, growing without bound as the
  // headings spread evenly all round.
  const double length = std::hypot(sines / count, cosines / count);
  stats.standardDeviation =
      length > 0 ? std::sqrt(-2.0 * std::log(std::min(1.0, length))) / kRadiansPerDegree
                 : std::numeric_limits<double>::infinity();
  return stats;
}

std::vector<std::string> trendSummary(const TrendHistory& trends, std::int64_t fromMs,
                                      std::int64_t toMs) {
  std::vector<std::string> lines;
  for (const TrendSeriesInfo& info : kTrendSeriesInfo) {
    // A heading's mean is taken around the circle (the mean of 350 and 10 is 0, not 180, and
    // a vessel that turned a hundred times has no mean of 18000): its least and greatest are
    // read 0 up to 360.
    const bool heading = info.series == TrendSeries::Heading;
    const TrendStats stats = heading ? headingStats(trends[info.series], fromMs, toMs)
                                     : trendStats(trends[info.series], fromMs, toMs);
    if (stats.count == 0) continue;
    std::string line(info.name);
    line.resize(std::max<std::size_t>(line.size(), 14), ' ');
    line += " mean " + fixedNumber(stats.mean, 2) + "  sd " +
            fixedNumber(stats.standardDeviation, 2) + "  min " + fixedNumber(stats.least, 2) +
            "  max " + fixedNumber(stats.greatest, 2) + "  " + std::string(info.unit) + "  (" +
            std::to_string(stats.count) + " points" +
            (heading ? "; mean and sd around the circle)" : ")");
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string trendValuesText(const TrendHistory& trends, std::int64_t ms, bool wrapHeading) {
  std::string text;
  for (const TrendSeriesInfo& info : kTrendSeriesInfo) {
    const std::optional<double> value = trendValueAt(trends[info.series], ms);
    if (!value) continue;
    double shown = *value;
    if (info.series == TrendSeries::Heading && wrapHeading) shown = wrappedHeading(shown);
    if (!text.empty()) text += "   ";
    text += std::string(info.name) + " " + fixedNumber(shown, 1) + " " + std::string(info.unit);
  }
  return text;
}

}  // namespace uhm
