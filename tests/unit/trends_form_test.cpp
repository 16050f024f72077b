// The Trends form over fakes: opened from System Setup, the panel's button and its key; live it
// follows the clock, paused (or zoomed, or panned) it holds still; the cursor reads every value
// at one time; the legend hides a series; the shown span exported as a table or a picture; a
// data log opened in place of the live rings, read at its own times, and let go again.
#include "maintenance/trends_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/form_names.h"
#include "core/schedule.h"
#include "display/main_window_controls.h"
#include "file_contents.h"
#include "maintenance/trends_form_controls.h"
#include "platform/files.h"
#include "setup/log_format.h"
#include "setup/setup_form_controls.h"
#include "test_app.h"

namespace uhm {
namespace {

constexpr std::int64_t kMinute = 60'000;

class TrendsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.start();
    t.openSensorLink();
    t.clock.monotonicMs = 20 * kMinute;
    // Ten minutes of frames, the pitch rising a tenth of a degree a second.
    DecodedValues values;
    values.givenValues = GivenAttitude;
    for (std::int64_t ms = 10 * kMinute; ms <= 20 * kMinute; ms += 50) {
      values.pitch = static_cast<float>(ms - 10 * kMinute) / 10'000.0f;
      t.app->trends.record(ms, values);
    }
  }
  void open() {
    t.kit.click(kMainForm, TrendsButton);
    ASSERT_TRUE(t.kit.formExists(kTrendsForm));
  }
  test::FakeControl& chart() { return *t.kit.control(kTrendsForm, TrendsChart); }
  // The span shown, on the monotonic clock.
  std::pair<std::int64_t, std::int64_t> shownSpan() {
    const std::int64_t offset = t.clock.utcMs - t.clock.monotonicMs;
    return {static_cast<std::int64_t>(chart().chart->fromMs) - offset,
            static_cast<std::int64_t>(chart().chart->toMs) - offset};
  }
  void waitMs(std::int64_t ms) {
    for (std::int64_t waited = 0; waited < ms; waited += 46) {
      t.clock.monotonicMs += 46;
      t.clock.utcMs += 46;
      t.kit.tick(kDisplayTimer);
    }
  }
  // Display ticks, in real time, until the file being read has been taken.
  void settleReading() {
    for (int i = 0; i < 1000 && t.app->views.trends.reading; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      t.kit.tick(kDisplayTimer);
    }
    ASSERT_FALSE(t.app->views.trends.reading);
  }
  test::TestApp t;
};

TEST_F(TrendsFormTest, OpensFromSystemSetupThePanelsButtonAndItsKey) {
  t.kit.click(kMainForm, SetupButton);
  t.kit.change(kSetupForm, ToolsChoice, TrendsEntry);
  EXPECT_TRUE(t.kit.formExists(kTrendsForm));
  t.kit.click(kTrendsForm, TrendsCloseButton);
  EXPECT_FALSE(t.kit.formExists(kTrendsForm));
  t.kit.pressFunctionKey(kMainForm, 7);
  EXPECT_TRUE(t.kit.formExists(kTrendsForm));
  t.kit.click(kTrendsForm, TrendsCloseButton);
  open();
  // Ten minutes, ending now, every series in the legend.
  EXPECT_EQ(shownSpan(), std::pair(10 * kMinute, 20 * kMinute));
  EXPECT_EQ(chartSeriesCount(*chart().chart), 8);

  // As the command line opens it, at the span asked for: open already, or not.
  showTrendsForm(*t.app, 2);
  EXPECT_EQ(shownSpan(), std::pair(20 * kMinute - 60 * kMinute, 20 * kMinute));
  EXPECT_EQ(t.kit.selection(kTrendsForm, TrendsSpanChoice), 2);
  t.kit.click(kTrendsForm, TrendsCloseButton);
  showTrendsForm(*t.app, 0);
  EXPECT_EQ(shownSpan(), std::pair(19 * kMinute, 20 * kMinute));
}

TEST_F(TrendsFormTest, LiveItFollowsTheClockPausedItHoldsStill) {
  open();
  t.kit.change(kTrendsForm, TrendsSpanChoice, 0);  // 1 min
  EXPECT_EQ(shownSpan(), std::pair(19 * kMinute, 20 * kMinute));
  waitMs(1'000);
  // Drawn again four times a second at this span.
  EXPECT_GE(shownSpan().second, t.clock.monotonicMs - 250 - 46);
  EXPECT_GT(shownSpan().second, 20 * kMinute);
  EXPECT_EQ(shownSpan().second - shownSpan().first, kMinute);

  t.kit.click(kTrendsForm, TrendsPauseButton);
  EXPECT_EQ(t.kit.control(kTrendsForm, TrendsPauseButton)->text, "Resume");
  const auto paused = shownSpan();
  const int drawn = chart().chartsSet;
  waitMs(5'000);
  EXPECT_EQ(chart().chartsSet, drawn);
  EXPECT_EQ(t.kit.control(kTrendsForm, TrendsStatusLabel)->text.substr(0, 7), "Paused:");
  // A longer span, paused, keeps its end.
  t.kit.change(kTrendsForm, TrendsSpanChoice, 1);
  EXPECT_EQ(shownSpan(), std::pair(paused.second - 10 * kMinute, paused.second));

  t.kit.click(kTrendsForm, TrendsPauseButton);
  EXPECT_EQ(t.kit.control(kTrendsForm, TrendsPauseButton)->text, "Pause");
  EXPECT_EQ(shownSpan().second, t.clock.monotonicMs);
}

TEST_F(TrendsFormTest, ZoomingPausesTheCursorReadsEveryValueTheLegendHidesASeries) {
  open();
  const std::int64_t offset = t.clock.utcMs - t.clock.monotonicMs;
  t.kit.askChartSpan(
      kTrendsForm, TrendsChart,
      {static_cast<double>(12 * kMinute + offset), static_cast<double>(13 * kMinute + offset)});
  EXPECT_EQ(shownSpan(), std::pair(12 * kMinute, 13 * kMinute));
  EXPECT_EQ(t.kit.control(kTrendsForm, TrendsPauseButton)->text, "Resume");
  waitMs(2'000);
  EXPECT_EQ(shownSpan(), std::pair(12 * kMinute, 13 * kMinute));

  // Twelve and a half minutes: the pitch had risen to 15 degrees.
  t.kit.clickChart(kTrendsForm, TrendsChart, static_cast<double>(12 * kMinute + 30'000 + offset));
  EXPECT_EQ(chart().chart->cursorMs, static_cast<double>(12 * kMinute + 30'000 + offset));
  const std::string& cursor = t.kit.control(kTrendsForm, TrendsCursorLabel)->text;
  EXPECT_NE(cursor.find("pitch 15.0 deg"), std::string::npos) << cursor;

  const auto pitch = static_cast<int>(TrendSeries::Pitch);
  t.kit.clickChartLegend(kTrendsForm, TrendsChart, pitch);
  EXPECT_FALSE(chart().chart->strips[2].series[0].shown);
  EXPECT_TRUE(chart().chart->strips[2].series[0].runs.empty());
  t.kit.clickChartLegend(kTrendsForm, TrendsChart, pitch);
  EXPECT_TRUE(chart().chart->strips[2].series[0].shown);
  t.kit.clickChartLegend(kTrendsForm, TrendsChart, 99);  // no such series: nothing happens
}

TEST_F(TrendsFormTest, TheShownSpanIsExportedAsATableOrAPictureAndAFailureIsSaid) {
  open();
  t.kit.change(kTrendsForm, TrendsSpanChoice, 0);
  const std::filesystem::path csv = t.home / "pitch.csv";
  t.kit.dialogAnswers.emplace_back(csv.string());
  t.kit.click(kTrendsForm, TrendsExportButton);
  const std::string table = test::fileContents(csv);
  // A header and a row for each frame of the last minute (20 a second, both ends in).
  EXPECT_EQ(table.substr(0, 29), "time_utc,seconds,heading_deg,");
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 20 * 60);

  t.kit.dialogAnswers.emplace_back((t.home / "trends.pdf").string());
  t.kit.click(kTrendsForm, TrendsExportButton);
  ASSERT_EQ(t.kit.chartFiles.size(), 1u);
  EXPECT_EQ(t.kit.chartFiles[0].first, (t.home / "trends.pdf").string());
  EXPECT_EQ(t.kit.chartFiles[0].second.heading.at(0).substr(0, 15), "uHMNav trends, ");
  // The page holds the strips that have something to show; the form keeps all six.
  const std::vector<ChartStrip>& onPage = t.kit.chartFiles[0].second.chart.strips;
  EXPECT_LT(onPage.size(), chart().chart->strips.size())
      << "a strip with nothing in the span is on the page";
  for (const ChartStrip& strip : onPage) {
    EXPECT_TRUE(std::any_of(strip.series.begin(), strip.series.end(),
                            [](const ChartSeries& series) { return !series.runs.empty(); }))
        << strip.axisTitle;
  }
  EXPECT_TRUE(t.kit.boxes.empty());

  t.kit.chartFileError = "the disk is full";
  t.kit.dialogAnswers.emplace_back((t.home / "trends.png").string());
  t.kit.click(kTrendsForm, TrendsExportButton);
  ASSERT_EQ(t.kit.boxes.size(), 1u);
  EXPECT_NE(t.kit.boxes[0].text.find("the disk is full"), std::string::npos);

  // Cancelled: nothing written, nothing said.
  t.kit.click(kTrendsForm, TrendsExportButton);
  EXPECT_EQ(t.kit.boxes.size(), 1u);
}

// A data log of one run as the logger writes it: three records a second apart from 10:00:00
// local time on 10 December, the pitch 1, 2 and 3 degrees.
std::string threeRecordLog() {
  const NavSettings settings;
  const LogHeader header = buildLogHeader(settings);
  std::string text = "\r\n" + header.ruleLine +
                     "\r\n\r\nuHM/uRT/uMK Log-file opened at 10:00:00 on 10-Dec-26\r\n\r\n" +
                     header.titleLine + "\r\n" + header.ruleLine + "\r\n";
  for (int i = 0; i < 3; ++i) {
    LogValues values;
    values.when = {{2026, 12, 10}, {10, 0, i, 0}};
    values.pitch = static_cast<float>(i + 1);
    values.uhmHeading = 90.0f;
    text += buildLogRecord(header.columns, settings.heaveUnit, header.separator, values) + "\r\n";
  }
  return text;
}

TEST_F(TrendsFormTest, AnOpenedLogIsShownAtItsOwnTimesUntilLiveAndABadFileIsRefused) {
  open();
  const std::filesystem::path log = t.home / "survey.log";
  ASSERT_TRUE(replaceFile(log, threeRecordLog()));
  const std::filesystem::path junk = t.home / "notes.txt";
  ASSERT_TRUE(replaceFile(junk, "nothing a plot can read\n"));
  const test::FakeControl& status = *t.kit.control(kTrendsForm, TrendsStatusLabel);
  const test::FakeControl& pauseButton = *t.kit.control(kTrendsForm, TrendsPauseButton);

  // Refused with its reason, said until the user's next step; the live chart goes on.
  t.kit.dialogAnswers.emplace_back(junk.string());
  t.kit.click(kTrendsForm, TrendsOpenButton);
  settleReading();
  EXPECT_EQ(status.text.substr(0, 29), "notes.txt cannot be plotted: ") << status.text;
  EXPECT_FALSE(t.app->views.trends.opened);
  t.kit.click(kTrendsForm, TrendsOpenButton);  // cancelled: nothing
  EXPECT_EQ(status.text.substr(0, 9), "notes.txt");
  t.kit.change(kTrendsForm, TrendsSpanChoice, 1);
  EXPECT_EQ(status.text.substr(0, 5), "Live:");

  // Read off the window's thread: the button waits for it, and the status says so.
  t.kit.dialogAnswers.emplace_back(log.string());
  t.kit.click(kTrendsForm, TrendsOpenButton);
  EXPECT_EQ(status.text, "Reading survey.log...");
  EXPECT_FALSE(t.kit.control(kTrendsForm, TrendsOpenButton)->enabled);
  settleReading();
  EXPECT_TRUE(t.kit.control(kTrendsForm, TrendsOpenButton)->enabled);
  EXPECT_TRUE(t.kit.boxes.empty());
  // Its whole span, at its own local times, held still whatever the clock does.
  EXPECT_EQ(status.text.substr(0, 63),
            "survey.log (data log): 10-Dec-26 10:00:00 to 10-Dec-26 10:00:02")
      << status.text;
  EXPECT_EQ(pauseButton.text, "Live");
  const test::FakeControl& spanChoice = *t.kit.control(kTrendsForm, TrendsSpanChoice);
  EXPECT_EQ(spanChoice.items.back(), "whole file");
  const double from = chart().chart->fromMs;
  const double to = chart().chart->toMs;
  EXPECT_GE(to - from, 2'000.0);
  waitMs(7'000);
  EXPECT_EQ(chart().chart->fromMs, from);

  // The cursor reads the file: at the second record the pitch was 2 degrees.
  t.kit.clickChart(kTrendsForm, TrendsChart, from + 1'500);
  const std::string& cursor = t.kit.control(kTrendsForm, TrendsCursorLabel)->text;
  EXPECT_EQ(cursor.substr(0, 8), "10:00:01") << cursor;
  EXPECT_NE(cursor.find("pitch 2.0 deg"), std::string::npos) << cursor;

  // Zoomed in, then the whole file again; exported, the table is the file's.
  t.kit.askChartSpan(kTrendsForm, TrendsChart, {from + 500, from + 1'000});
  t.kit.change(kTrendsForm, TrendsSpanChoice, static_cast<int>(spanChoice.items.size()) - 1);
  EXPECT_EQ(chart().chart->fromMs, from);
  EXPECT_EQ(chart().chart->toMs, to);
  const std::filesystem::path csv = t.home / "survey.csv";
  t.kit.dialogAnswers.emplace_back(csv.string());
  t.kit.click(kTrendsForm, TrendsExportButton);
  const std::string table = test::fileContents(csv);
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 3) << table;

  // Live: the sensor's last ten minutes again, and the spans it had.
  t.kit.click(kTrendsForm, TrendsPauseButton);
  EXPECT_EQ(pauseButton.text, "Pause");
  EXPECT_EQ(status.text.substr(0, 5), "Live:");
  EXPECT_EQ(spanChoice.items.size(), 3u);
  EXPECT_EQ(shownSpan().second, t.clock.monotonicMs);
  EXPECT_FALSE(t.app->views.trends.opened);

  // A file open when the form closes is let go with it; one still being read when it closes
  // is let go once read, and the form opened again is live.
  t.kit.dialogAnswers.emplace_back(log.string());
  t.kit.click(kTrendsForm, TrendsOpenButton);
  settleReading();
  ASSERT_TRUE(t.app->views.trends.opened);
  t.kit.click(kTrendsForm, TrendsCloseButton);
  EXPECT_FALSE(t.app->views.trends.opened);
  open();
  t.kit.dialogAnswers.emplace_back(log.string());
  t.kit.click(kTrendsForm, TrendsOpenButton);
  t.kit.click(kTrendsForm, TrendsCloseButton);
  open();
  settleReading();
  EXPECT_FALSE(t.app->views.trends.opened);
  EXPECT_TRUE(t.kit.control(kTrendsForm, TrendsOpenButton)->enabled);
  EXPECT_EQ(t.kit.control(kTrendsForm, TrendsStatusLabel)->text.substr(0, 5), "Live:");
}

}  // namespace
}  // namespace uhm
