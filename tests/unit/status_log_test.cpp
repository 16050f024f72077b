#include "core/status_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/shutdown.h"
#include "core/schedule.h"
#include "core/status_list.h"
#include "fake_clock.h"
#include "test_app.h"

namespace uhm {
namespace {

std::vector<std::string> readFrom(const StatusLog& log, std::uint64_t& seen) {
  std::vector<std::string> read;
  log.readSince(seen, [&](const StatusLine& line) { read.push_back(line.shown()); });
  return read;
}

TEST(StatusLogTest, EachReaderGetsEveryLineOnceFromWhereItStopped) {
  test::FakeClock clock;
  clock.time = {12, 0, 1, 0};
  clock.utcMs = 1;
  StatusLog log(clock);
  std::uint64_t list = 0;
  std::uint64_t telemetry = 0;
  log.add("first");
  clock.utcMs = 2;
  log.addTimed(" Roll Limit Alarm!", StatusKind::Alarm);
  EXPECT_EQ(readFrom(log, list), (std::vector<std::string>{"first", "12:00:01 Roll Limit Alarm!"}));
  clock.time = {12, 0, 2, 0};
  clock.utcMs = 3;
  log.addTimed(" Comms from remote lost!", StatusKind::LinkLost);
  EXPECT_EQ(readFrom(log, list), (std::vector<std::string>{"12:00:02 Comms from remote lost!"}));
  EXPECT_TRUE(readFrom(log, list).empty());
  // A reader that read nothing yet gets all three, in order, with what each line is.
  std::vector<StatusKind> kinds;
  log.readSince(telemetry, [&](const StatusLine& line) { kinds.push_back(line.kind); });
  EXPECT_EQ(kinds,
            (std::vector<StatusKind>{StatusKind::Note, StatusKind::Alarm, StatusKind::LinkLost}));
  EXPECT_EQ(log.lines().back().number, 3u);
  EXPECT_EQ(log.lines().back().utcMilliseconds, 3);
}

TEST(StatusLogTest, KeepsItsNewestLinesAndAReaderLeftBehindGetsThoseKept) {
  const test::FakeClock clock;
  StatusLog log(clock);
  std::uint64_t early = 0;
  log.add("line 0");
  EXPECT_EQ(readFrom(log, early).size(), 1u);
  const std::size_t total = kStatusLogLimit + 10;
  for (std::size_t i = 1; i < total; ++i)
    log.add("line " + std::to_string(i));
  EXPECT_EQ(log.written(), total);
  ASSERT_EQ(log.lines().size(), kStatusLogLimit);
  EXPECT_EQ(log.lines().front().text, "line 10");
  // Read up to line 0, the reader missed lines 1-9 (dropped) and gets lines 10 onwards.
  const std::vector<std::string> read = readFrom(log, early);
  ASSERT_EQ(read.size(), kStatusLogLimit);
  EXPECT_EQ(read.front(), "line 10");
  EXPECT_EQ(read.back(), "line " + std::to_string(total - 1));
  // One more line: a reader up to date gets only it.
  log.add("last");
  EXPECT_EQ(readFrom(log, early), (std::vector<std::string>{"last"}));
}

std::string readAll(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
    text += static_cast<char>(c);
  return text;
}

// A headless run says each line once, on the tick after it was written, and what the end
// itself said before it stops.
TEST(StatusLogTest, AHeadlessRunSaysEachLineOnceUpToItsLastWords) {
  test::TestApp t;
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  t.app->statusEcho = out;
  t.start();
  const std::size_t startUp = t.statusLines().size();
  addTimedStatusLine(*t.app, " one");
  t.ticks(kDisplayTimer, 2);
  addStatusLine(*t.app, "two");
  shutdown(*t.app);
  const std::string said = readAll(out);
  std::fclose(out);
  std::string expected;
  for (const std::string& line : t.statusLines())
    expected += line + "\n";
  EXPECT_EQ(said, expected);
  EXPECT_GT(t.statusLines().size(), startUp + 1);
  EXPECT_NE(said.find("12:34:56 one\ntwo\n"), std::string::npos) << said;
}

}  // namespace
}  // namespace uhm
