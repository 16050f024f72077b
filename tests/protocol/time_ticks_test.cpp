// A time axis's ticks: on whole steps of the clock it is read in, never more than it has room
// for, so labels never repeat and never fall on odd seconds.
#include "text/time_ticks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace uhm {
namespace {

constexpr double kMidnight = 1'797'292'800'000.0;  // 2026-12-15 00:00:00 UTC
constexpr double kHour = 3'600'000.0;

TEST(TimeTicksTest, TicksFallOnWholeStepsOfTheClockItIsReadIn) {
  const struct {
    const char* what;
    double fromMs;
    double toMs;
    double offsetMs;
    int most;
    double stepMs;
    double firstMs;
  } cases[] = {
      // 20:54:00.3 to 20:54:56: not :04, :09 as an even split gave, but whole ten seconds
      {"a minute", kMidnight + 20 * kHour + 54 * 60'000 + 300,
       kMidnight + 20 * kHour + 54 * 60'000 + 56'000, 0, 6, 10'000,
       kMidnight + 20 * kHour + 54 * 60'000 + 10'000},
      {"five seconds", kMidnight + 12'345, kMidnight + 17'345, 0, 6, 1'000, kMidnight + 13'000},
      {"under a second", kMidnight + 100, kMidnight + 900, 0, 6, 200, kMidnight + 200},
      {"ten minutes", kMidnight + 61'000, kMidnight + 661'000, 0, 6, 120'000, kMidnight + 120'000},
      {"fifteen seconds", kMidnight, kMidnight + 75'000, 0, 6, 15'000, kMidnight},
      // A day at UTC+05:30: whole hours of that clock, which are half hours of UTC.
      {"a day in India", kMidnight, kMidnight + 24 * kHour, 5.5 * kHour, 6, 6 * kHour,
       kMidnight + 0.5 * kHour},
      {"weeks", kMidnight, kMidnight + 60 * 24 * kHour, 0, 6, 14 * 24 * kHour, std::nan("")},
  };
  for (const auto& c : cases) {
    const TimeTicks ticks = timeAxisTicks(c.fromMs, c.toMs, c.offsetMs, c.most);
    EXPECT_EQ(ticks.stepMs, c.stepMs) << c.what;
    ASSERT_FALSE(ticks.ms.empty()) << c.what;
    if (!std::isnan(c.firstMs)) {
      EXPECT_EQ(ticks.ms.front(), c.firstMs) << c.what;
    }
    EXPECT_LE(ticks.ms.size(), static_cast<std::size_t>(c.most)) << c.what;
    EXPECT_GE(ticks.ms.front(), c.fromMs) << c.what;
    EXPECT_LE(ticks.ms.back(), c.toMs) << c.what;
    for (const double ms : ticks.ms) {
      EXPECT_EQ(std::fmod(ms + c.offsetMs, ticks.stepMs), 0.0) << c.what << " " << ms;
    }
  }
}

TEST(TimeTicksTest, AnAxisWithNoSpanOrNoRoomStillHasAtMostTwo) {
  EXPECT_TRUE(timeAxisTicks(kMidnight, kMidnight, 0, 6).ms.empty());
  const TimeTicks narrow = timeAxisTicks(kMidnight, kMidnight + 60'000, 0, 0);
  EXPECT_LE(narrow.ms.size(), 2u);
  EXPECT_EQ(narrow.stepMs, 60'000);
  // Centuries: the longest step doubled until it fits.
  const TimeTicks ages = timeAxisTicks(0, 400.0 * 365 * 24 * kHour, 0, 4);
  EXPECT_LE(ages.ms.size(), 4u);
  EXPECT_GE(ages.ms.size(), 2u);
  // A span narrower than the times' precision: counted, so it ends.
  const TimeTicks fine = timeAxisTicks(1e20, std::nextafter(1e20, 2e20), 0, 12);
  EXPECT_LE(fine.ms.size(), 12u);
}

}  // namespace
}  // namespace uhm
