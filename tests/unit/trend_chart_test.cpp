// The trends made into a chart, a table and marks: lines broken where the data stopped and
// where a wrapped heading crosses north, every spike kept, the marks of the span alone, the
// values at a cursor, the CSV at the series' own times, and the marks drawn from state changes.
#include "core/trend_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/nav_state.h"
#include "core/trend_csv.h"

namespace uhm {
namespace {

const ChartSeries& seriesOf(const ChartContent& chart, TrendSeries which) {
  const TrendSeriesInfo& info = kTrendSeriesInfo[static_cast<std::size_t>(which)];
  const ChartStrip& strip = chart.strips.at(static_cast<std::size_t>(info.strip));
  for (const ChartSeries& series : strip.series) {
    if (series.name == info.name) return series;
  }
  throw std::runtime_error("no such series");
}

double greatestOf(const ChartSeries& series) {
  double greatest = -1e9;
  for (const auto& run : series.runs) {
    for (const ChartPoint& point : run)
      greatest = std::max(greatest, point.value);
  }
  return greatest;
}

TEST(TrendChartTest, EverySeriesIsInTheLegendsOrderAndTheSpanIsOnTheWallClock) {
  TrendHistory trends;
  TrendChartView view;
  view.fromMs = 1'000;
  view.toMs = 61'000;
  view.epochOffsetMs = 1'797'338'000'000;
  const ChartContent chart = trendChart(trends, view);
  EXPECT_EQ(chart.fromMs, 1'797'338'001'000.0);
  EXPECT_EQ(chart.toMs, 1'797'338'061'000.0);
  // A legend click reports a series by its place across the strips: it must be TrendSeries'.
  ASSERT_EQ(chartSeriesCount(chart), static_cast<int>(kTrendSeriesCount));
  int place = 0;
  for (const ChartStrip& strip : chart.strips) {
    for (const ChartSeries& series : strip.series) {
      EXPECT_EQ(series.name, kTrendSeriesInfo[static_cast<std::size_t>(place)].name);
      ++place;
    }
  }
}

// A minute of frames at 20 Hz with a stop of five seconds in the middle and one frame's spike:
// two lines, the spike in one of them, nothing drawn across the stop.
TEST(TrendChartTest, ALineBreaksWhereTheDataStoppedAndKeepsASingleFramesSpike) {
  TrendHistory trends;
  DecodedValues values;
  values.givenValues = GivenAttitude | GivenHeave | GivenTemperature;
  for (std::int64_t ms = 0; ms < 60'000; ms += 50) {
    if (ms >= 20'000 && ms < 25'000) continue;
    values.pitch = ms == 41'000 ? 25.0f : 1.0f;
    trends.record(ms, values);
  }
  TrendChartView view;
  view.fromMs = 0;
  view.toMs = 60'000;
  view.columns = 600;
  const ChartContent chart = trendChart(trends, view);
  const ChartSeries& pitch = seriesOf(chart, TrendSeries::Pitch);
  ASSERT_EQ(pitch.runs.size(), 2u);
  EXPECT_LT(pitch.runs[0].back().ms, 20'000.0);
  EXPECT_GE(pitch.runs[1].front().ms, 25'000.0);
  EXPECT_EQ(greatestOf(pitch), 25.0);
  // At most two points a column, however many frames.
  EXPECT_LE(pitch.runs[0].size() + pitch.runs[1].size(), 1200u);

  // A series the legend hid has no points to draw.
  view.shown[static_cast<std::size_t>(TrendSeries::Pitch)] = false;
  const ChartContent hidden = trendChart(trends, view);
  EXPECT_FALSE(seriesOf(hidden, TrendSeries::Pitch).shown);
  EXPECT_TRUE(seriesOf(hidden, TrendSeries::Pitch).runs.empty());
}

// A slow turn through north, both ways: carried on it is one line past 360 (or below 0);
// wrapped it is 0 to 360 and broken where it crosses, never drawn across the chart.
TEST(TrendChartTest, TheHeadingAcrossNorthIsOneLineOrBrokenWhereItWraps) {
  struct Case {
    double start;
    double step;  // degrees a frame: 20 degrees over the 8 s
    double carriedEnd;
  };
  for (const Case c : {Case{350.0, 0.125, 369.875}, Case{10.0, -0.125, -9.875}}) {
    TrendHistory trends;
    DecodedValues values;
    values.givenValues = GivenAttitude | GivenHeave | GivenTemperature;
    double heading = c.start;
    for (std::int64_t ms = 0; ms < 8'000; ms += 50) {
      values.heading = static_cast<float>(std::fmod(heading + 360.0, 360.0));
      trends.record(ms, values);
      heading += c.step;
    }
    TrendChartView view;
    view.fromMs = 0;
    view.toMs = 8'000;
    view.columns = 200;
    const ChartSeries carried = seriesOf(trendChart(trends, view), TrendSeries::Heading);
    ASSERT_EQ(carried.runs.size(), 1u);
    EXPECT_NEAR(carried.runs[0].back().value, c.carriedEnd, 0.5);

    EXPECT_FALSE(trendChart(trends, view).strips[0].axis);  // fitted to a heading carried on
    view.wrapHeading = true;
    const ChartContent chart = trendChart(trends, view);
    ASSERT_TRUE(chart.strips[0].axis);  // 0 to 360, a tick at each cardinal point
    EXPECT_EQ(chart.strips[0].axis->greatest, 360.0);
    EXPECT_EQ(chart.strips[0].axis->step, 90.0);
    const ChartSeries wrapped = seriesOf(chart, TrendSeries::Heading);
    ASSERT_EQ(wrapped.runs.size(), 2u);
    for (const auto& run : wrapped.runs) {
      for (std::size_t i = 0; i < run.size(); ++i) {
        EXPECT_GE(run[i].value, 0.0);
        EXPECT_LT(run[i].value, 360.0);
        if (i > 0) {
          EXPECT_LT(std::abs(run[i].value - run[i - 1].value), 1.0);
        }
      }
    }
  }
}

// The summary's heading is taken around the circle: either side of north averages to north,
// and a vessel that turned and turned keeps a mean of 0 up to 360.
TEST(TrendChartTest, TheHeadingsSummaryIsTakenAroundTheCircle) {
  TrendHistory trends;
  DecodedValues values;
  values.givenValues = GivenAttitude;
  std::int64_t ms = 0;
  for (const float heading : {350.0f, 10.0f, 350.0f, 10.0f}) {
    values.heading = heading;
    trends.record(ms += 100, values);
  }
  TrendStats stats = headingStats(trends[TrendSeries::Heading], 0, ms + 1);
  EXPECT_EQ(stats.count, 4u);
  EXPECT_NEAR(std::fmod(stats.mean + 180.0, 360.0) - 180.0, 0.0, 1e-6);
  EXPECT_NEAR(stats.standardDeviation, 10.0, 0.1);
  EXPECT_EQ(stats.least, 10.0);
  EXPECT_EQ(stats.greatest, 350.0);

  // Twelve turns at a steady rate, ending a little past 90: the carried heading is near 4400.
  TrendHistory turning;
  for (int step = 0; step <= 12 * 360 + 90; ++step) {
    values.heading = static_cast<float>(step % 360);
    turning.record(step * 50, values);
  }
  const std::vector<std::string> summary = trendSummary(turning, 0, (12 * 360 + 91) * 50);
  ASSERT_FALSE(summary.empty());
  EXPECT_EQ(summary[0].rfind("heading", 0), 0u);
  EXPECT_NE(summary[0].find("max 359.00"), std::string::npos) << summary[0];
  EXPECT_NE(summary[0].find("around the circle"), std::string::npos) << summary[0];
  stats = headingStats(turning[TrendSeries::Heading], 0, (12 * 360 + 91) * 50);
  EXPECT_GE(stats.mean, 0.0);
  EXPECT_LT(stats.mean, 360.0);
}

TEST(TrendChartTest, OnlyTheMarksOfTheSpanAreDrawnAndTheCursorReadsEveryValue) {
  TrendHistory trends;
  trends.marks.add({500, TrendMarkKind::LinkLost, {}});
  trends.marks.add({1'500, TrendMarkKind::AlarmRaised, "pitch angle"});
  trends.marks.add({9'500, TrendMarkKind::LinkRecovered, {}});
  DecodedValues values;
  values.givenValues = GivenAttitude | GivenHeave | GivenTemperature;
  values.heading = 359.5f;
  values.pitch = -2.25f;
  trends.record(1'000, values);
  values.heading = 0.5f;
  trends.record(1'050, values);
  TrendChartView view;
  view.fromMs = 1'000;
  view.toMs = 9'000;
  view.epochOffsetMs = 100;
  view.cursorMs = 1'060;
  const ChartContent chart = trendChart(trends, view);
  ASSERT_EQ(chart.marks.size(), 1u);
  EXPECT_EQ(chart.marks[0].text, "pitch angle alarm");
  EXPECT_EQ(chart.marks[0].ms, 1'600.0);
  EXPECT_EQ(chart.cursorMs, 1'160.0);

  EXPECT_EQ(trendValuesText(trends, 1'060, false).substr(0, 20), "heading 360.5 deg   ");
  EXPECT_EQ(trendValuesText(trends, 1'060, true).substr(0, 18), "heading 0.5 deg   ");
  EXPECT_NE(trendValuesText(trends, 1'060, true).find("pitch -2.2 deg"), std::string::npos);
  // Before the first point, and long after the last (the data had stopped): nothing.
  EXPECT_EQ(trendValuesText(trends, 999, false), "");
  EXPECT_EQ(trendValuesText(trends, 1'050 + kTrendGapMs + 1, false), "");
}

// Frames at their own times and the link's health once a second: one row for each time any
// series has a point, the others' cells empty (a value the sensor has not given yet among
// them), the heading as the sensor gives it.
TEST(TrendCsvTest, EachSeriesAtItsOwnTimesInItsUnit) {
  TrendHistory trends;
  DecodedValues values;
  values.givenValues = GivenAttitude | GivenHeave | GivenTemperature;
  values.heading = 359.0f;
  values.pitch = 1.5f;
  values.roll = -0.25f;
  values.heave = 0.125f;
  values.temperature = 21.5f;
  values.givenValues = GivenAttitude | GivenHeave;  // no temperature page yet
  trends.record(1'000, values);  // the rate of turn not known yet: its cell empty
  trends.recordLinkHealth(1'000, 0, 0);
  values.givenValues = GivenAttitude | GivenHeave | GivenTemperature;
  values.heading = 1.0f;
  values.turnRate.degreesPerSecond = 2.0;
  values.turnRate.measured = true;
  trends.record(2'000, values);
  trends.recordLinkHealth(2'000, 20, 1);
  trends.record(3'000, values);  // past the span's end
  const std::string csv = trendCsv(trends, 1'000, 3'000, 1'797'338'096'000);
  EXPECT_EQ(csv,
            "time_utc,seconds,heading_deg,rate_of_turn_deg_per_s,pitch_deg,roll_deg,"
            "heave_m_per_s2,temperature_degC,good_frames_per_s,crc_errors_per_s\n"
            "2026-12-15T12:34:57.000Z,0.000,359.000,,1.500,-0.250,0.125,,,\n"
            "2026-12-15T12:34:58.000Z,1.000,1.000,2.000,1.500,-0.250,0.125,21.500,20.000,"
            "1.000\n");
}

// Each change of the state the marks watch is marked once, at the time it was seen; the first
// look marks nothing that was already so, but a link already lost.
TEST(TrendMarksTest, EachWatchedChangeIsMarkedOnce) {
  NavState state;
  TrendMarkRing marks;
  TrendMarkWatch watch;
  state.linkState = LinkState::Flowing;
  state.headingState = HeadingState::SlavedGyro;
  state.alarmRoll = AlarmState::New;
  watch.look(0, state, marks);
  EXPECT_EQ(marks.size(), 0u);

  struct Step {
    void (*change)(NavState&);
    std::string mark;  // empty: none
  };
  const Step steps[] = {
      {[](NavState& s) { s.linkState = LinkState::Lost; }, "comms lost"},
      {[](NavState& s) { s.linkState = LinkState::Flowing; }, "comms recovered"},
      {[](NavState& s) { s.alarmPitch = AlarmState::New; }, "pitch angle alarm"},
      {[](NavState& s) { s.alarmPitch = AlarmState::Accepted; }, "pitch angle alarm accepted"},
      {[](NavState& s) { s.alarmPitch = AlarmState::None; }, "pitch angle alarm cleared"},
      {[](NavState& s) { s.headingState = HeadingState::FreeGyro; }, "heading: uRT unslaved"},
      {[](NavState& s) { s.calibration.state = 1; }, "calibration: started"},
      {[](NavState& s) { s.calibration.tableSentToRam = true; },
       "calibration: table sent to uHM RAM"},
      {[](NavState& s) { s.verification.state = 1; }, "calibration: verification started"},
      {[](NavState& s) { s.pitch = 4.0f; }, ""},  // a value, not an event
      {[](NavState& s) { s.linkState = LinkState::Closed; }, ""},
  };
  std::int64_t ms = 100;
  for (const Step& step : steps) {
    const std::size_t before = marks.size();
    step.change(state);
    watch.look(ms, state, marks);
    watch.look(ms + 46, state, marks);  // the next tick: nothing new
    if (step.mark.empty()) {
      EXPECT_EQ(marks.size(), before);
    } else {
      ASSERT_EQ(marks.size(), before + 1) << step.mark;
      EXPECT_EQ(trendMarkText(marks.at(before)), step.mark);
      EXPECT_EQ(marks.at(before).ms, ms);
    }
    ms += 1'000;
  }

  // The ring keeps the newest when full.
  TrendMarkRing full;
  for (std::size_t i = 0; i < TrendMarkRing::kCapacity + 3; ++i) {
    full.add({static_cast<std::int64_t>(i), TrendMarkKind::LinkLost, {}});
  }
  EXPECT_EQ(full.size(), TrendMarkRing::kCapacity);
  EXPECT_EQ(full.at(0).ms, 3);
}

}  // namespace
}  // namespace uhm
