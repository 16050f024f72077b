#include "protocol/telemetry_messages.h"

#include <gtest/gtest.h>

#include <limits>

#include "decimal_comma_locale.h"
#include "protocol/json_text.h"
#include "text/date_time.h"

namespace uhm {
namespace {

// 951'782'400'000 is the start of 29 February 2000: one millisecond less must still be the 28th,
// and a day of 86'400'000 more must be 1 March.
TEST(TelemetryMessagesTest, TimesAreUtcWithMilliseconds) {
  const struct {
    std::int64_t milliseconds;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {951'782'400'000 - 1, "2000-02-28T23:59:59.999Z"},
      {951'782'400'000 + 86'400'000, "2000-03-01T00:00:00.000Z"},  // 2000 is a leap year
      {1'797'338'096'789, "2026-12-15T12:34:56.789Z"},
      {4'107'542'400'000, "2100-03-01T00:00:00.000Z"},  // 2100 is not
      {-5, "1970-01-01T00:00:00.000Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatUtcTimestamp(c.milliseconds), c.text) << c.milliseconds;
    // And back, as a recording's start is read (all but the time before 1970 written as 1970).
    if (c.milliseconds >= 0) {
      EXPECT_EQ(parseUtcTimestamp(c.text), c.milliseconds) << c.text;
    }
  }
  // The fraction may be left out, and then counts as zero milliseconds.
  EXPECT_EQ(parseUtcTimestamp("2026-12-15T12:34:56Z"), 1'797'338'096'000);
  // Among these are a space in place of the T, 29 February in a common year, hour 24, a fraction
  // of one digit, month 13 and a missing Z.
  for (const char* bad :
       {"", "2026-12-15 12:34:56Z", "2026-02-29T00:00:00Z", "2026-12-15T24:00:00Z",
        "2026-12-15T12:34:56.7Z", "2026-13-01T00:00:00Z", "2026-12-15T12:34:56"}) {
    EXPECT_FALSE(parseUtcTimestamp(bad).has_value()) << bad;
  }
}

// A zone as a user gives it for a data log, and as the page says it.
TEST(TelemetryMessagesTest, AZoneIsItsOffsetFromUtcWithinFourteenHours) {
  const struct {
    const char* text;
    std::optional<int> minutes;
  } cases[] = {
      {"UTC", 0},    {"Z", 0},      {"+01:00", 60},  {"-05:30", -330},    {"+0545", 345},
      {"+1", 60},    {"-12", -720}, {"+14:00", 840}, {"+14:01", {}},      {"+25:00", {}},
      {"01:00", {}}, {"+1:5", {}},  {"+01:60", {}},  {"+ab", {}},         {"", {}},
      {"+", {}},     {"+123", {}},  {"-", {}},       {"Europe/Oslo", {}}, {"+01:00 ", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseUtcOffsetMinutes(c.text), c.minutes) << c.text;
  EXPECT_EQ(utcOffsetText(0), "UTC");
  EXPECT_EQ(utcOffsetText(60), "UTC+01:00");
  EXPECT_EQ(utcOffsetText(-330), "UTC-05:30");
}

TEST(TelemetryMessagesTest, AStateGivesNullForWhatTheSensorDoesNotGive) {
  TelemetryState state;
  state.utcMilliseconds = 1'797'338'096'789;
  state.heading = 359.996;  // north, not 360.00
  state.pitch = -0.04;      // rounds to zero: no "-0.0"
  // 12.25 is exact in binary, so one decimal is a true tie, and the expected 12.2 is the even
  // neighbour.
  state.roll = 12.25;
  state.link = "flowing";
  state.source = "uHM";
  state.headingState = "magnetic";
  state.alarms = {"uhmWater", "pitchLimit"};
  EXPECT_EQ(stateMessage(state),
            R"({"time":"2026-12-15T12:34:56.789Z","heading":0.00,"pitch":0.0,"roll":12.2,)"
            R"("heave":null,"temperature":null,"source":"uHM","link":"flowing",)"
            R"("headingState":"magnetic","alarms":["uhmWater","pitchLimit"]})");

  TelemetryState waiting;
  waiting.link = "waiting";
  // JSON has no NaN, so it must come out as null, just like a value that was not set. An empty
  // alarm list stays an array.
  waiting.heading = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(stateMessage(waiting),
            R"({"time":"1970-01-01T00:00:00.000Z","heading":null,"pitch":null,"roll":null,)"
            R"("heave":null,"temperature":null,"source":null,"link":"waiting",)"
            R"("headingState":null,"alarms":[]})");
}

// A bridge PC's locale may write decimal commas; a message never does.
TEST(TelemetryMessagesTest, NumbersKeepTheirPointInADecimalCommaLocale) {
  // Declared outside the block so that the message is made while the locale object lives and
  // checked after it is gone.
  std::string message;
  {
    const test::DecimalCommaLocale german;
    ASSERT_TRUE(german.made()) << "localedef (Debian's locales package) is needed";
    // Without this check the test could pass simply because the locale was not in effect.
    ASSERT_TRUE(german.took());
    TelemetryState state;
    state.heading = 123.45;
    state.heave = -0.5;
    state.link = "flowing";
    message = stateMessage(state);
  }
  EXPECT_NE(message.find(R"("heading":123.45,)"), std::string::npos) << message;
  EXPECT_NE(message.find(R"("heave":-0.50,)"), std::string::npos) << message;
}

TEST(TelemetryMessagesTest, AnEventCarriesItsSequenceKindAndText) {
  EXPECT_EQ(eventMessage({1'797'338'096'789, 17, "alarm", "Pitch Limit Alarm!"}),
            R"({"time":"2026-12-15T12:34:56.789Z","sequence":17,"kind":"alarm",)"
            R"("text":"Pitch Limit Alarm!"})");
}

// Bytes that are not valid UTF-8 each become one U+FFFD (EF BF BD), so the three bytes of a
// surrogate give three. The NUL case passes its length, because a view made from the bare literal
// would end at the NUL.
TEST(TelemetryMessagesTest, AnyTextMakesValidJson) {
  const struct {
    std::string_view text;
    const char* json;
  } cases[] = {
      {"plain", R"("plain")"},
      {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
      {"tab\tline\r\n", R"("tab\u0009line\u000d\u000a")"},
      {std::string_view("nul\0!", 5), R"("nul\u0000!")"},
      {"22.5 \xC2\xB0"
       "C",
       "\"22.5 \xC2\xB0"
       "C\""},  // UTF-8 kept
      {"22.5 \xB0"
       "C",
       "\"22.5 \xEF\xBF\xBD"
       "C\""},                                                       // a Windows-1252 degree is not
      {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // cut short
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
      {"\xF0\x9F\x9A\xA2", "\"\xF0\x9F\x9A\xA2\""},                  // four bytes
  };
  for (const auto& c : cases)
    EXPECT_EQ(jsonString(c.text), c.json) << c.text;
}

}  // namespace
}  // namespace uhm
