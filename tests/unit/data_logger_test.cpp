/*
 * Drives the trial log end to end: a started test program with a settable clock opens a log,
 * writes records and closes it, and the file is then compared as raw bytes. Records take their
 * values from the navigation state and their columns, separator and units from the settings, so
 * the tests change those and the clock before calling the logger. A run goes startLogging,
 * writeLogRecord, stopLogging, and the state flags and the logging lamp are expected to follow it.
 * Smaller tests check the record, date, file name and code page helpers on their own.
 */
#include "setup/data_logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/startup.h"
#include "core/form_names.h"
#include "core/panel_lamps.h"
#include "display/main_window_controls.h"
#include "file_contents.h"
#include "formats/nav_settings.h"
#include "formats/settings_record.h"
#include "setup/log_format.h"
#include "state_dump.h"
#include "test_app.h"
#include "text/windows1252.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

class DataLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.clock.day = {2026, 12, 14};
    t.clock.time = {9, 15, 2, 0};
    t.start();
    path = t.home / "trial.csv";
    setLogFileName(t.app->settings, path.string());
    NavState& s = t.state();
    s.pitch = -1.5f;
    s.roll = 2.0f;
    s.uhmHeading = 132.3f;
    // A heading of -1 stands for no heading and is logged as --- rather than as a number.
    s.urtHeading = -1.0f;
    s.nsgHeading = -1.0f;
    s.heave = 0.3f;
  }
  std::string file() { return test::fileContents(path); }
  std::string lamp() { return test::lampPictureName(lampColour(t.state(), Lamp::Logging)); }

  test::TestApp t;
  fs::path path;
};

TEST_F(DataLoggerTest, ExampleRunByteForByte) {
  startLogging(*t.app);
  EXPECT_EQ(lamp(), "%GRNLED");
  // The seconds column counts from midnight: 9 x 3600 + 15 x 60 + 3.05 gives 33303.05.
  t.clock.time = {9, 15, 3, 50};
  writeLogRecord(*t.app);
  t.clock.time = {9, 20, 41, 0};
  stopLogging(*t.app);
  EXPECT_EQ(lamp(), "%GRYLED");

  const std::string rule = "======,======,======,======,======,======,======,======,======";
  // The header pads the file name with spaces to 100 characters, so the expected text depends on
  // how long the test folder's path is. A path over 100 characters would make this unsigned
  // subtraction wrap.
  const std::string stored = path.string() + std::string(100 - path.string().size(), ' ');
  const std::string expected =
      "\r\n" + rule + "\r\n\r\n" + "uHM/uRT/uMK Log-file opened at 09:15:02 on 14-Dec-26\r\n\r\n" +
      "Writing to file " + stored + "\r\n\r\n" +
      "Time,Seconds,Date,Pitch\xBA,Roll\xBA,uHM Hdg.\xBA,uRT Hdg.\xBA,NSG "
      "Hdg.\xBA,Heave(ms-2)\r\n" +
      rule + "\r\n" + "09:15:03,33303.05,14-Dec-26,-1.5,2.0,132.3,---,---,0.3\r\n" + "\r\n" + rule +
      "\r\n\r\n" + "uHM/uRT/uMK Log-file closed at 09:20:41 on 14-Dec-26\r\n\r\n" + rule + "\r\n";
  EXPECT_EQ(file(), expected);
  EXPECT_FALSE(t.state().logFileOpen);
  EXPECT_FALSE(t.state().loggingActive);
}

TEST_F(DataLoggerTest, TabSeparatedFeetAndFewerColumns) {
  NavSettings& s = t.app->settings;
  s.logSeparator = 2;
  s.logDate = 0;
  s.logPitch = 0;
  s.logRoll = 0;
  s.logUrtHeading = 0;
  s.logNsgHeading = 0;
  s.heaveUnit = 1;
  // The record below is built with the separator this header returns, which keeps titles and
  // values in the same columns.
  const LogHeader header = buildLogHeader(s);
  EXPECT_EQ(header.titleLine, "Time\tSeconds\tuHM Hdg.\xBA\tHeave(Ft.s-2)");
  EXPECT_EQ(header.ruleLine, "======\t======\t======\t======");
  LogValues v;
  v.when.time = {1, 2, 3, 0};
  v.uhmHeading = -1.0f;
  v.heave = 0.3f;  // 0.984 ft/s² logged as 1.0
  EXPECT_EQ(buildLogRecord(s, header.separator, v), "01:02:03\t3723.00\t---\t1.0");
  // With the last three columns off, header and record carry the same notice and the rule line is
  // empty.
  s.logTime = 0;
  s.logUhmHeading = 0;
  s.logHeave = 0;
  const LogHeader none = buildLogHeader(s);
  EXPECT_EQ(none.titleLine, " ***  No Data selected to Log  *** ");
  EXPECT_EQ(none.ruleLine, "");
  EXPECT_EQ(buildLogRecord(s, none.separator, v), " ***  No Data selected to Log  *** ");
  // A single column gets no separator on either side.
  s.logSeparator = 1;
  s.logRoll = 1;
  EXPECT_EQ(buildLogHeader(s).titleLine, "Roll\xBA");
}

TEST_F(DataLoggerTest, OverwriteDecidesBetweenOneAndTwoHeaderBlocks) {
  const auto countHeaders = [&] {
    const std::string text = file();
    std::size_t count = 0;
    // Each search resumes one character past the last hit, otherwise it would find the same line
    // for ever.
    for (std::size_t at = text.find("Log-file opened"); at != std::string::npos;
         at = text.find("Log-file opened", at + 1)) {
      ++count;
    }
    return count;
  };
  for (int run = 0; run < 2; ++run) {
    startLogging(*t.app);
    stopLogging(*t.app);
  }
  EXPECT_EQ(countHeaders(), 2u);
  // The first two runs were appended to one file. With overwrite on, the third replaces them,
  // leaving one block instead of three.
  t.app->settings.logOverwrite = 1;
  startLogging(*t.app);
  stopLogging(*t.app);
  EXPECT_EQ(countHeaders(), 1u);
}

TEST(DataLoggerStartTest, LogAtStartupStartsWithTheProgramAndWritesEveryTick) {
  test::TestApp t;
  const fs::path path = t.home / "gateway.csv";
  applyDefaultSettings(t.app->settings);
  setLogFileName(t.app->settings, path.string());
  t.app->settings.logRate = 0;  // every display tick
  // The settings are stored and the startup flag is set before start, since logging must already
  // be running when start returns.
  t.storeSettings();
  t.app->logAtStartup = true;
  t.start();
  EXPECT_TRUE(t.state().loggingActive);
  EXPECT_EQ(test::lampPictureName(lampColour(t.state(), Lamp::Logging)), "%GRNLED");
  const auto records = [&] {
    const std::string text = test::fileContents(path);
    return std::count(text.begin(), text.end(), '\n');
  };
  // The header's lines are counted first as a baseline. A record adds one newline, so 25 ticks
  // must add exactly 25.
  const auto header = records();
  EXPECT_GT(header, 0);
  t.ticks(kDisplayTimer, 25);
  EXPECT_EQ(records(), header + 25);
}

TEST_F(DataLoggerTest, AFileThatCannotBeOpenedIsReportedAndNothingRuns) {
  // The parent folder does not exist and the logger does not create it, so the open fails and both
  // flags must stay false.
  setLogFileName(t.app->settings, (t.home / "no-such-folder" / "run.csv").string());
  startLogging(*t.app);
  EXPECT_FALSE(t.state().loggingActive);
  EXPECT_FALSE(t.state().logFileOpen);
  EXPECT_EQ(lamp(), "%GRYLED");
  EXPECT_EQ(t.statusLines().back(), "09:15:02 Log file open Failed!");
  ASSERT_FALSE(t.kit.boxes.empty());
  EXPECT_EQ(t.kit.boxes.back().title, "Log file open failed!");
  t.ticks(3, 40);  // nothing pretends to write
  EXPECT_FALSE(t.state().loggingActive);
}

TEST_F(DataLoggerTest, ARemovedFileStopsTheRunWithAStatusLine) {
  startLogging(*t.app);
  writeLogRecord(*t.app);
  // The file vanishes between two records. The second write has to notice this and end the run,
  // not go on with the flags still set.
  fs::remove(path);
  writeLogRecord(*t.app);
  EXPECT_FALSE(t.state().loggingActive);
  EXPECT_FALSE(t.state().logFileOpen);
  EXPECT_EQ(lamp(), "%GRYLED");
  EXPECT_EQ(t.statusLines().back(), "09:15:02 Log file write Failed! Logging stopped.");
}

TEST_F(DataLoggerTest, RecordsFollowTheRateAndShutdownWritesTheFooter) {
  // One record falls due every five ticks, so 20 ticks give 4. Logging is still running when Exit
  // is clicked, so the footer has to come from the shutdown itself.
  t.state().logTickDivider = 5;
  startLogging(*t.app);
  t.ticks(3, 20);
  t.kit.click(kMainForm, ExitButton);
  const std::string text = file();
  std::size_t records = 0;
  // The comma keeps the header out of the count: its opening line has the same time followed by a
  // space.
  for (std::size_t at = text.find("09:15:02,"); at != std::string::npos;
       at = text.find("09:15:02,", at + 1)) {
    ++records;
  }
  EXPECT_EQ(records, 4u);
  EXPECT_NE(text.find("Log-file closed at"), std::string::npos);
}

TEST_F(DataLoggerTest, ARecordReadsTheClockOnceSoItsFieldsAgreeAcrossMidnight) {
  NavSettings& settings = t.app->settings;
  // Only time, seconds and date stay on, the three fields that come from the clock.
  settings.logPitch = settings.logRoll = settings.logUhmHeading = settings.logUrtHeading =
      settings.logNsgHeading = settings.logHeave = 0;
  startLogging(*t.app);
  // Each further reading of the clock would be a day later.
  t.clock.upcoming = {{{2026, 12, 14}, {23, 59, 59, 990}},
                      {{2026, 12, 15}, {0, 0, 0, 10}},
                      {{2026, 12, 15}, {0, 0, 0, 20}}};
  // The first reading, 23:59:59.990, must supply all three fields, giving 86399.99 seconds. A
  // later reading would bring in 00:00:00 or 15-Dec-26.
  writeLogRecord(*t.app);
  const std::string text = file();
  EXPECT_NE(text.find("\r\n23:59:59,86399.99,14-Dec-26\r\n"), std::string::npos) << text;
}

// The seconds are milliseconds through the mask "0.00": a decimal half of a hundredth goes to
// the even neighbour, as everywhere else (as a double, 3723.015 lies below its half).
TEST(LogRecordTest, SecondsAndSignsFollowTheDigitMask) {
  NavSettings settings;
  settings.logDate = settings.logUhmHeading = settings.logUrtHeading = settings.logNsgHeading =
      settings.logHeave = 0;
  struct Case {
    int millisecond;
    float pitch;
    float roll;
    const char* record;
  };
  // Rounding does not carry into the time field: 999 ms gives 3724.00 beside 01:02:03. A small
  // negative value keeps its sign when it rounds to zero, so -0.04 becomes -0.0, while a true
  // negative zero is written as 0.0.
  for (const Case& c : {Case{50, -1.5f, 2.0f, "01:02:03,3723.05,-1.5,2.0"},
                        Case{5, 0.0f, 0.0f, "01:02:03,3723.00,0.0,0.0"},
                        Case{15, -0.04f, 0.04f, "01:02:03,3723.02,-0.0,0.0"},
                        Case{25, -0.0f, -0.05f, "01:02:03,3723.02,0.0,-0.1"},
                        Case{35, 0.25f, -0.25f, "01:02:03,3723.04,0.2,-0.2"},
                        Case{999, 0.75f, -0.75f, "01:02:03,3724.00,0.8,-0.8"}}) {
    LogValues v;
    v.when.time = {1, 2, 3, c.millisecond};
    v.pitch = c.pitch;
    v.roll = c.roll;
    EXPECT_EQ(buildLogRecord(settings, ",", v), c.record) << c.millisecond;
  }
}

// The header names the file in the log's own code page; the settings keep it as UTF-8, cut
// only between characters.
TEST_F(DataLoggerTest, FileNameIsStoredWholeCharactersAndWrittenInTheLogsCodePage) {
  const std::string name = "trial-\xC3\xB8-\xE2\x82\xAC-\xE6\x97\xA5.csv";  // ø € 日
  path = t.home / name;
  setLogFileName(t.app->settings, path.string());
  startLogging(*t.app);
  stopLogging(*t.app);
  // In the code page ø and € take one byte each and 日 has no place, so it becomes a question mark.
  // The padding to 100 is counted on these converted bytes, not on the longer UTF-8 form.
  const std::string written = (t.home / "trial-\xF8-\x80-?.csv").string();
  EXPECT_NE(
      file().find("Writing to file " + written + std::string(100 - written.size(), ' ') + "\r\n"),
      std::string::npos);

  const std::string prefix(99, 'a');
  setLogFileName(t.app->settings, prefix + "\xC3\xB8");  // the ø would need bytes 100 and 101
  EXPECT_EQ(logFileName(t.app->settings), prefix);
  // Here 98 + 2 bytes fill the 100 exactly, so the ø stays and only the z is dropped.
  setLogFileName(t.app->settings, prefix.substr(1) + "\xC3\xB8z");
  EXPECT_EQ(logFileName(t.app->settings), prefix.substr(1) + "\xC3\xB8");
}

TEST(Windows1252Test, CharactersTheCodePageLacksBecomeQuestionMarks) {
  EXPECT_EQ(utf8ToWindows1252("abc"), "abc");
  EXPECT_EQ(utf8ToWindows1252("\xC2\xBA\xC3\xA9\xE2\x80\x94"), "\xBA\xE9\x97");  // º é —
  EXPECT_EQ(utf8ToWindows1252("\xF0\x9F\x98\x80"), "?");                         // an emoji
  // The literal is split because the b would otherwise be read as another hex digit of the escape.
  EXPECT_EQ(utf8ToWindows1252("a\xF8"
                              "b"),
            "a?b");                               // not UTF-8
  EXPECT_EQ(utf8ToWindows1252("\xC0\x80"), "?");  // over-long form of NUL
  // Two bytes of an unfinished character give one question mark, not two.
  EXPECT_EQ(utf8ToWindows1252("\xE2\x82"), "?");  // cut short
}

TEST(LogDateTest, MonthFirstDatesBecomeDayMonthYear) {
  EXPECT_EQ(formatLogDate(std::string("12-14-2026")), "14-Dec-26");
  EXPECT_EQ(formatLogDate(std::string("01-05-2027")), "05-Jan-27");
  // Month 13 has no name, and the dashes go with it, leaving day and year run together. A date
  // without two-digit month and day gives the error text instead.
  EXPECT_EQ(formatLogDate(std::string("13-05-2027")), "0527");
  EXPECT_EQ(formatLogDate(std::string("1-5-2027")), "--Error--");
}

}  // namespace
}  // namespace uhm
