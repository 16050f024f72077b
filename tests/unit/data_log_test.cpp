// Data logs read back for a plot: written by the logger's own line builders in each column
// set, separator and heave unit, with two runs in one file and a midnight between records,
// then read again value for value; a damaged line or a file of something else refused with
// its reason.
#include "formats/data_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/trend_data_log.h"
#include "setup/log_format.h"

namespace uhm {
namespace {

struct ColumnSet {
  const char* name;
  std::int32_t NavSettings::*off[4];  // the switches turned off (nullptr: none)
};

// A run as the logger writes it: its opening block, title and rule lines, records, closing
// block.
std::string run(const NavSettings& settings, const std::vector<LogValues>& records) {
  const LogHeader header = buildLogHeader(settings);
  std::string text = "\r\n" + header.ruleLine + "\r\n\r\nuHM/uRT/uMK Log-file opened at 23:59:58 " +
                     "on 15-Dec-26\r\n\r\nWriting to file x.log\r\n\r\n" + header.titleLine +
                     "\r\n" + header.ruleLine + "\r\n";
  for (const LogValues& values : records)
    text += buildLogRecord(header.columns, settings.heaveUnit, header.separator, values) + "\r\n";
  text += "\r\n" + header.ruleLine + "\r\n\r\nuHM/uRT/uMK Log-file closed at 00:00:01 on " +
          "16-Dec-26\r\n\r\n" + header.ruleLine + "\r\n";
  return text;
}

// Three records across midnight, `laterDays` after 15 December.
std::vector<LogValues> records(int laterDays = 0) {
  std::vector<LogValues> values(3);
  const LocalTime times[] = {{23, 59, 59, 250}, {23, 59, 59, 750}, {0, 0, 0, 250}};
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i].when = {{2026, 12, (i < 2 ? 15 : 16) + laterDays}, times[i]};
    values[i].pitch = -1.5f + static_cast<float>(i);
    values[i].roll = 4.25f;
    values[i].uhmHeading = 359.9f;
    values[i].urtHeading = i == 1 ? -1.0f : 10.0f * static_cast<float>(i);  // "---" once
    values[i].nsgHeading = -1.0f;
    values[i].heave = 0.5f;
  }
  return values;
}

TEST(DataLogTest, EachColumnSetSeparatorAndHeaveUnitIsReadBack) {
  const ColumnSet sets[] = {
      {"every column", {nullptr}},
      {"no date", {&NavSettings::logDate}},
      {"time and headings",
       {&NavSettings::logPitch, &NavSettings::logRoll, &NavSettings::logHeave}},
      {"no uRT, no NSG", {&NavSettings::logUrtHeading, &NavSettings::logNsgHeading}},
  };
  for (const ColumnSet& set : sets) {
    for (const std::int32_t separator : {kCommaSeparator, kSemicolonSeparator, kTabSeparator}) {
      for (const std::int32_t heaveUnit : {kMetresPerSecondSquared, kFeetPerSecondSquared}) {
        SCOPED_TRACE(std::string(set.name) + ", separator " + std::to_string(separator) +
                     ", heave unit " + std::to_string(heaveUnit));
        NavSettings settings;
        for (const auto off : set.off) {
          if (off != nullptr) settings.*off = kSettingOff;
        }
        settings.logSeparator = separator;
        settings.heaveUnit = heaveUnit;
        // Two runs in one file, as a log not overwritten holds them, the second on a later day.
        const DataLog log = parseDataLog(run(settings, records()) + run(settings, records(2)));
        ASSERT_EQ(log.error, "");
        ASSERT_EQ(log.records.size(), 6u);
        EXPECT_EQ(log.firstDate.has_value(), isOn(settings.logDate));
        const DataLogRecord& first = log.records[0];
        const DataLogRecord& afterMidnight = log.records[2];
        EXPECT_EQ(first.ms, 86'399'250);
        EXPECT_EQ(afterMidnight.ms, 86'400'250);  // the day carried on
        EXPECT_EQ(first.pitch, isOn(settings.logPitch) ? std::optional(-1.5f) : std::nullopt);
        EXPECT_EQ(afterMidnight.pitch.has_value(), isOn(settings.logPitch));
        EXPECT_EQ(first.uhmHeading, std::optional(359.9f));
        EXPECT_EQ(log.records[1].urtHeading, std::nullopt);  // "---"
        if (isOn(settings.logUrtHeading)) {
          EXPECT_EQ(afterMidnight.urtHeading, std::optional(20.0f));
        }
        if (isOn(settings.logHeave)) {
          // Written to one decimal, in feet a run that chose feet: back in metres.
          ASSERT_TRUE(first.heave.has_value());
          EXPECT_NEAR(*first.heave, 0.5f, heaveUnit == kFeetPerSecondSquared ? 0.05f : 1e-6f);
        }
      }
    }
  }
}

// `count` records a second apart from `from` on `date`, the clock set back `stepBackS` seconds
// after the record `stepAt` (none: 0).
std::vector<LogValues> everySecond(LocalDate date, LocalTime from, int count, int stepAt = -1,
                                   int stepBackS = 0) {
  std::vector<LogValues> values(static_cast<std::size_t>(count));
  int second = (from.hour * 60 + from.minute) * 60 + from.second;
  for (int i = 0; i < count; ++i) {
    if (i == stepAt) second -= stepBackS;
    LogValues& v = values[static_cast<std::size_t>(i)];
    v.when = {date, {second / 3600, second / 60 % 60, second % 60, 0}};
    v.pitch = static_cast<float>(i);
    ++second;
  }
  return values;
}

// Each record at its own date, and a time line that never runs back: what cannot be put on it
// is counted and said, never dropped without a word, and the span is never negative.
TEST(DataLogTest, EveryRecordIsAtItsOwnDateAndWhatRunsBackIsSaid) {
  NavSettings settings;
  NavSettings noDate;
  noDate.logDate = kSettingOff;
  struct Case {
    const char* what;
    std::string text;
    std::size_t records;
    std::int64_t spanMs;  // last record's time less the first's
    std::size_t leftOut;
    std::size_t firstLeftOutLine;
  };
  constexpr std::int64_t kSecond = 1000;
  // A run's first record is on its tenth line; its closing block and the next run's opening
  // take fifteen more.
  constexpr std::size_t kFirstRecordLine = 10;
  constexpr std::size_t kLinesAroundARun = 15;
  const Case cases[] = {
      {"two runs, 5 January 20:00 and 7 January 09:00",
       run(settings, everySecond({2027, 1, 5}, {20, 0, 0}, 20)) +
           run(settings, everySecond({2027, 1, 7}, {9, 0, 0}, 20)),
       40, ((24 + 13) * 3600 + 19) * kSecond, 0, 0},
      {"one run, the clock set back 60 s after 50 s",
       run(settings, everySecond({2027, 1, 5}, {12, 0, 0}, 150, 50, 60)), 91, 89 * kSecond, 59,
       kFirstRecordLine + 50},
      {"a run of an earlier day appended after a later one",
       run(settings, everySecond({2027, 1, 7}, {9, 0, 0}, 5)) +
           run(settings, everySecond({2027, 1, 5}, {20, 0, 0}, 5)),
       5, 4 * kSecond, 5, kFirstRecordLine + 5 + kLinesAroundARun},
      {"two runs without dates: a run that starts earlier in the day is of a later day",
       run(noDate, everySecond({2027, 1, 5}, {20, 0, 0}, 20)) +
           run(noDate, everySecond({2027, 1, 7}, {9, 0, 0}, 20)),
       40, ((24 + 13) * 3600 + 19) * kSecond - 24 * 3600 * kSecond, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DataLog log = parseDataLog(c.text);
    ASSERT_EQ(log.error, "");
    ASSERT_EQ(log.records.size(), c.records);
    EXPECT_EQ(log.records.back().ms - log.records.front().ms, c.spanMs);
    EXPECT_TRUE(std::is_sorted(log.records.begin(), log.records.end(),
                               [](const auto& a, const auto& b) { return a.ms < b.ms; }));
    EXPECT_EQ(log.leftOut, c.leftOut);
    EXPECT_EQ(log.firstLeftOutLine, c.firstLeftOutLine);
    EXPECT_EQ(leftOutText(log).empty(), c.leftOut == 0) << leftOutText(log);
  }
  const DataLog stepped = parseDataLog(cases[1].text);
  EXPECT_EQ(leftOutText(stepped),
            "59 records left out: earlier than a record before them, as after a clock set back "
            "(the first at line 60)");
}

TEST(DataLogTest, ItsTrendsTakeTheGyrosHeadingWhereThereIsOne) {
  NavSettings settings;
  const DataLog log = parseDataLog(run(settings, records()));
  const std::unique_ptr<TrendHistory> trends = dataLogTrends(log);
  const TrendRing& heading = (*trends)[TrendSeries::Heading];
  ASSERT_EQ(heading.size(), 2u);  // the uRT's, without its "---"
  EXPECT_EQ(heading.at(1).value, 20.0f);
  EXPECT_EQ((*trends)[TrendSeries::Pitch].size(), 3u);
  EXPECT_EQ((*trends)[TrendSeries::Temperature].size(), 0u);  // a log has none

  settings.logUrtHeading = kSettingOff;
  const std::unique_ptr<TrendHistory> withoutGyro =
      dataLogTrends(parseDataLog(run(settings, records())));
  EXPECT_EQ((*withoutGyro)[TrendSeries::Heading].size(), 3u);  // then the uHM's
}

TEST(DataLogTest, ADamagedLineOrAnotherKindOfFileIsRefusedWithItsReason) {
  NavSettings settings;
  std::string damaged = run(settings, records());
  const std::size_t at = damaged.find("-1.5");
  damaged.replace(at, 4, "-1x5");
  struct Case {
    std::string text;
    std::string reason;
  };
  const Case cases[] = {
      {damaged, "line 10: '-1x5' is not what its column holds"},
      {"Time,Pitch\xBA\r\n12:00:00,1.0,2.0\r\n", "line 2: 3 fields where the title line has 2"},
      {"Pitch\xBA,Roll\xBA\r\n1.0,2.0\r\n",
       "line 2: a record without its time: the run has no time column"},
      {"hello\nworld\n", "neither a session recording nor a data log with records"},
      {"", "neither a session recording nor a data log with records"},
  };
  for (const Case& c : cases) {
    const DataLog log = parseDataLog(c.text);
    EXPECT_EQ(log.error, c.reason);
    EXPECT_TRUE(log.records.empty());
  }
}

}  // namespace
}  // namespace uhm
