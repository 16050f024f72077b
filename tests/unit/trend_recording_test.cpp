// A recording made by the simulator, read into trends as a plot reads it: its table agrees
// frame for frame with what the program decodes of the same bytes, a silence in it is a gap in
// the plot, a damaged tail is read up to the damage, and a file that is not a recording is
// refused with its reason.
#include "link/trend_recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/after_good_frame.h"
#include "core/trend_chart.h"
#include "core/trend_csv.h"
#include "device_model.h"
#include "formats/session_file.h"
#include "link/trend_file.h"
#include "test_app.h"
#include "text/date_time.h"
#include "text/fixed_number.h"

namespace uhm {
namespace {

constexpr int kRateHz = 10;
constexpr int kFrames = 200;
// 2026-12-15T12:34:56.750Z: a recording starts at its millisecond, not at a whole second.
constexpr std::int64_t kStartUtcMs = 1'797'338'096'750;

// 20 s of a simulated uHM, silent from frame 80 to 119 (4 s).
std::vector<SessionRecord> simulatedRecords() {
  sim::DeviceModel device({sim::DeviceKind::Uhm, 0, 1, kRateHz});
  std::vector<SessionRecord> records;
  for (int i = 0; i < kFrames; ++i) {
    const double now = static_cast<double>(i) / kRateHz;
    SessionRecord record{kReceivedBytes, static_cast<std::uint32_t>(i * 1000 / kRateHz),
                         device.dataFrame(now)};
    if (i < 80 || i >= 120) records.push_back(std::move(record));
  }
  return records;
}

std::string recordingOf(const std::vector<SessionRecord>& records,
                        const std::string& startUtc = "2026-12-15T12:34:56.750Z") {
  SessionHeader header;
  header.set("program", "uhmsim");
  header.set("start-utc", startUtc);
  std::string file = encodeHeader(header);
  for (const SessionRecord& record : records) {
    const std::vector<std::uint8_t> bytes = encodeRecord(record);
    file.append(bytes.begin(), bytes.end());
  }
  return file;
}

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, at))
    parts.push_back(part);
  if (!text.empty() && text.back() == at) parts.emplace_back();
  return parts;
}

TEST(TrendRecordingTest, TheTableAgreesFrameForFrameWithWhatTheProgramDecodes) {
  const std::vector<SessionRecord> records = simulatedRecords();
  const std::string file = recordingOf(records);
  std::istringstream in(file);
  const RecordedTrends read = readRecordedTrends(in, file.size());
  ASSERT_NE(read.trends, nullptr) << read.error;
  EXPECT_EQ(read.damage, "");
  EXPECT_EQ(read.epochOffsetMs, kStartUtcMs);
  EXPECT_EQ(read.firstMs, 0);
  EXPECT_EQ(read.lastMs, (kFrames - 1) * 1000 / kRateHz);
  const std::vector<std::string> rows =
      split(trendCsv(*read.trends, read.firstMs, read.lastMs + 1, read.epochOffsetMs), '\n');

  // The program, fed the same frames one by one: the values it decoded from each.
  test::TestApp t;
  t.start();
  t.openSensorLink();
  std::size_t row = 1;  // after the header
  for (const SessionRecord& record : records) {
    t.ports.feedSensor(record.payload);
    ASSERT_EQ(receiveAndDispatch(*t.app), kGoodFrame);
    const NavState& s = t.state();
    ASSERT_LT(row, rows.size());
    const std::vector<std::string> cells = split(rows[row++], ',');
    ASSERT_EQ(cells.size(), 10u) << rows[row - 1];
    SCOPED_TRACE(rows[row - 1]);
    EXPECT_EQ(cells[0], formatUtcTimestamp(kStartUtcMs + record.timeMillis));
    EXPECT_EQ(cells[2], fixedNumber(s.heading, 3));
    EXPECT_EQ(cells[4], fixedNumber(s.pitch, 3));
    EXPECT_EQ(cells[5], fixedNumber(s.roll, 3));
    EXPECT_EQ(cells[6], fixedNumber(s.heave, 3));
    EXPECT_EQ(cells[7], fixedNumber(s.temperature, 3));
  }
  EXPECT_EQ(rows[row], "");  // the last line's end: nothing more

  // The silence is a gap: the heading is drawn as two lines.
  TrendChartView view;
  view.fromMs = read.firstMs;
  view.toMs = read.lastMs + 1;
  view.columns = 400;
  const ChartContent chart = trendChart(*read.trends, view);
  EXPECT_EQ(chart.strips[0].series[0].runs.size(), 2u);
}

// A recording longer than a plot holds is plotted from where its last points begin, and says
// what it leaves out.
TEST(TrendRecordingTest, WhatALongRecordingLeavesOutIsSaid) {
  const std::vector<SessionRecord> records = simulatedRecords();
  const std::string file = recordingOf(records);
  std::istringstream in(file);
  const RecordedTrends read = readRecordedTrends(in, file.size(), 100);
  ASSERT_NE(read.trends, nullptr) << read.error;
  const TrendRing& heading = (*read.trends)[TrendSeries::Heading];
  ASSERT_EQ(heading.size(), 100u);
  const std::size_t frames = records.size();
  EXPECT_EQ(read.firstMs, heading.at(0).ms);
  EXPECT_EQ(read.firstMs, records[frames - 100].timeMillis);
  EXPECT_EQ(read.leftOut, "the first " + std::to_string(frames - 100) + " of " +
                              std::to_string(frames) +
                              " frames are not plotted: a plot holds the last 100");
  std::istringstream whole(file);
  EXPECT_EQ(readRecordedTrends(whole, file.size()).leftOut, "");
}

// Recordings made before their start was kept to the millisecond still read, at its second.
TEST(TrendRecordingTest, AStartInWholeSecondsStillReads) {
  const std::string file = recordingOf(simulatedRecords(), "2026-12-15T12:34:56Z");
  std::istringstream in(file);
  const RecordedTrends read = readRecordedTrends(in, file.size());
  ASSERT_NE(read.trends, nullptr) << read.error;
  EXPECT_EQ(read.epochOffsetMs, kStartUtcMs - 750);
}

TEST(TrendRecordingTest, ADamagedTailIsReadUpToItAndWhatIsNoRecordingIsRefused) {
  const std::string whole = recordingOf(simulatedRecords());
  std::string damaged = whole;
  damaged[damaged.size() - 20] ^= 0x5A;  // inside the last record: its CRC fails
  std::istringstream in(damaged);
  const RecordedTrends read = readRecordedTrends(in, damaged.size());
  ASSERT_NE(read.trends, nullptr);
  EXPECT_NE(read.damage, "");
  EXPECT_LT(read.lastMs, (kFrames - 1) * 1000 / kRateHz);

  struct Case {
    std::string file;
    std::string reason;
  };
  const Case cases[] = {
      {"time,heading\n12:00:00,123.4\n", "not a session recording"},
      {"", "not a session recording"},
      {whole.substr(0, whole.find("\n\n") + 2), "no frame with a heading in the recording"},
  };
  for (const Case& c : cases) {
    std::istringstream bad(c.file);
    const RecordedTrends refused = readRecordedTrends(bad, c.file.size());
    EXPECT_EQ(refused.trends, nullptr);
    EXPECT_EQ(refused.error.substr(0, c.reason.size()), c.reason) << refused.error;
  }
}

// The memory this process holds, in KiB.
long residentKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// A file of 600 MiB with no line end (zeros after a crash): refused for its size, without its
// "first line" read into memory first (a 2 GB one took 4 GB).
TEST(TrendRecordingTest, AHugeFileWithNoLineEndIsRefusedWithoutBeingRead) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("uhm-huge-" + std::to_string(::getpid()));
  { std::ofstream(file, std::ios::binary) << 'x'; }
  std::filesystem::resize_file(file, std::uintmax_t{600} << 20);  // sparse: no disk taken
  const long before = residentKib();
  const TrendFile read = readTrendFile(file, LocalDate{2027, 1, 3});
  const long grown = residentKib() - before;
  std::filesystem::remove(file);
  EXPECT_EQ(read.trends, nullptr);
  EXPECT_EQ(read.error, "too large to be read as a data log");
  EXPECT_LT(grown, 10 * 1024) << "KiB grown";
}

}  // namespace
}  // namespace uhm
