#include "core/trend_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/after_good_frame.h"
#include "core/nav_state.h"
#include "frames.h"
#include "protocol/frame_types.h"
#include "test_app.h"

namespace uhm {
namespace {

TEST(TrendRingTest, KeepsTheNewestInOrderAcrossItsWrapInTheMemoryTakenAtTheStart) {
  TrendRing ring(5);
  for (int i = 0; i < 8; ++i)
    ring.add(1000 + 50 * i, static_cast<float>(i));
  ring.add(1100, 99.0f);  // older than the newest: a clock that stepped back, dropped
  ASSERT_EQ(ring.size(), 5u);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    EXPECT_EQ(ring.at(i).ms, 1000 + 50 * static_cast<int>(i + 3));
    EXPECT_EQ(ring.at(i).value, static_cast<float>(i + 3));
  }
  EXPECT_EQ(ring.firstAtOrAfter(0), 0u);
  EXPECT_EQ(ring.firstAtOrAfter(1200), 1u);  // the point at 1200 is the second kept
  EXPECT_EQ(ring.firstAtOrAfter(1201), 2u);
  EXPECT_EQ(ring.firstAtOrAfter(5000), 5u);

  // An hour's ring takes its memory once, however long it is fed.
  TrendRing hour;
  for (int i = 0; i < 200000; ++i)
    hour.add(50LL * i, 1.0f);
  EXPECT_EQ(hour.size(), kTrendCapacity);
  EXPECT_EQ(hour.capacity(), kTrendCapacity);
  EXPECT_EQ(hour.at(0).ms, 50LL * (200000 - static_cast<long long>(kTrendCapacity)));
}

// An hour at 20 Hz in 800 columns: a single frame's spike and dip still show, in their column.
TEST(TrendRingTest, DecimationKeepsEverySpike) {
  TrendRing ring;
  for (int i = 0; i < 72000; ++i) {
    const float value = i == 41234 ? 50.0f : i == 7 ? -30.0f : 0.5f * static_cast<float>(i % 3);
    ring.add(50LL * i, value);
  }
  const std::int64_t hourMs = 72000LL * 50;
  const std::vector<TrendColumn> columns = decimate(ring, 0, hourMs, 800);
  ASSERT_EQ(columns.size(), 800u);
  EXPECT_TRUE(
      std::none_of(columns.begin(), columns.end(), [](const TrendColumn& c) { return c.empty; }));
  const auto spike = static_cast<std::size_t>(41234LL * 50 * 800 / hourMs);
  EXPECT_EQ(columns[spike].greatest, 50.0f);
  EXPECT_EQ(columns[0].least, -30.0f);
  EXPECT_EQ(columns[1].greatest, 1.0f);
  // A span in the middle: only its own points, and columns before the first point left empty.
  const std::vector<TrendColumn> window = decimate(ring, 41234LL * 50, 41234LL * 50 + 100, 4);
  EXPECT_EQ(window[0].greatest, 50.0f);
  EXPECT_TRUE(window[1].empty);
  EXPECT_FALSE(window[2].empty);
  EXPECT_TRUE(decimate(ring, 100, 100, 10)[0].empty);
}

TEST(HeadingUnwrapperTest, ATurnThroughNorthIsOneLineEitherWay) {
  struct Case {
    std::vector<double> headings;
    std::vector<double> unwrapped;
  };
  const Case cases[] = {
      {{350, 355, 2, 10, 359.5}, {350, 355, 362, 370, 359.5}},  // clockwise through north, back
      {{10, 3, 355, 340, 20}, {10, 3, -5, -20, 20}},            // anticlockwise, then a jump
      {{0, 170, 0}, {0, 170, 0}},  // under half a turn, and back the same way
      {{90, 90, 90}, {90, 90, 90}},
  };
  for (const Case& c : cases) {
    HeadingUnwrapper unwrapper;
    std::vector<double> got;
    for (const double heading : c.headings)
      got.push_back(unwrapper.unwrap(heading));
    EXPECT_EQ(got, c.unwrapped);
  }
  // Two full circles clockwise in one-degree steps end two turns on.
  HeadingUnwrapper unwrapper;
  double last = 0;
  for (int step = 0; step <= 720; ++step)
    last = unwrapper.unwrap(step % 360);
  EXPECT_EQ(last, 720.0);
}

// Each frame that carries the heading adds a point to every series it gives, at its arrival; a
// page or an answer adds none.
TEST(TrendHistoryTest, EveryFrameWithAHeadingIsRecordedAndNothingElse) {
  test::TestApp t;
  t.start();
  t.openSensorLink();
  test::SensorPacket packet;
  packet.status = 0x80;  // with its uHM: the attitude and heave are given, not the temperature
  t.clock.monotonicMs = 5000;
  t.ports.feedSensor(packet.frame());
  ASSERT_EQ(receiveAndDispatch(*t.app), kGoodFrame);
  t.clock.monotonicMs = 5050;
  t.ports.feedSensor(test::makeFrame(kUmkCalStatus));
  ASSERT_EQ(receiveAndDispatch(*t.app), kGoodFrame);
  for (const TrendSeries series :
       {TrendSeries::Heading, TrendSeries::Pitch, TrendSeries::Roll, TrendSeries::Heave}) {
    EXPECT_EQ(t.app->trends[series].size(), 1u);
  }
  // A value the sensor has not given is not plotted at its start value, nor a rate of turn
  // one frame cannot measure.
  EXPECT_EQ(t.app->trends[TrendSeries::Temperature].size(), 0u);
  EXPECT_EQ(t.app->trends[TrendSeries::RateOfTurn].size(), 0u);
  const TrendPoint pitch = t.app->trends[TrendSeries::Pitch].at(0);
  EXPECT_EQ(pitch.ms, 5000);
  EXPECT_EQ(pitch.value, t.state().pitch);

  // The heading goes on across north.
  DecodedValues values;
  TrendHistory history;
  for (const float heading : {358.0f, 1.0f, 4.0f}) {
    values.heading = heading;
    history.record(0, values);
  }
  EXPECT_EQ(history[TrendSeries::Heading].at(2).value, 364.0f);
}

// Thousands of turns carried on across north (a turntable, a demo left spinning) keep the
// heading to the sensor's hundredth: read back as a heading, each is what was sent.
TEST(TrendHistoryTest, AHeadingCarriedOnForThousandsOfTurnsKeepsItsPrecision) {
  constexpr int kFrames = 400'000;  // turning 6 degrees a frame: 6,667 turns
  TrendHistory history(kFrames, RingMemory::AsUsed);
  DecodedValues values;
  double worst = 0;
  for (int i = 0; i < kFrames; ++i) {
    values.heading = static_cast<float>(std::fmod(i * 6.01, 360.0));
    history.record(i, values);
  }
  const TrendRing& heading = history[TrendSeries::Heading];
  ASSERT_EQ(heading.size(), static_cast<std::size_t>(kFrames));
  for (int i = 0; i < kFrames; i += 97) {
    const double sent = std::fmod(i * 6.01, 360.0);
    const double kept = std::fmod(heading.at(static_cast<std::size_t>(i)).value, 360.0);
    double off = std::fabs(kept - static_cast<double>(static_cast<float>(sent)));
    off = std::min(off, 360.0 - off);
    worst = std::max(worst, off);
  }
  EXPECT_LT(worst, 0.005);
}

// A ring full to its capacity says how many of the oldest points went to make room: a plot
// of a file longer than it holds tells what it leaves out.
TEST(TrendRingTest, ThePointsPushedOutAreCounted) {
  TrendRing ring(3, RingMemory::AsUsed);
  for (int i = 0; i < 5; ++i)
    ring.add(i * 10, i);
  EXPECT_EQ(ring.size(), 3u);
  EXPECT_EQ(ring.pushedOut(), 2u);
  EXPECT_EQ(ring.at(0).ms, 20);
  ring.clear();
  EXPECT_EQ(ring.pushedOut(), 0u);
}

// A rate of turn is plotted once it is measured: not the 0 that stands for "not known yet" at
// the first frame, nor after a gap, where a turning vessel would show a stroke down to 0.
TEST(TrendHistoryTest, TheRateOfTurnIsPlottedOnlyOnceMeasured) {
  test::TestApp t;
  t.start();
  t.openSensorLink();
  // Turning at 6 degrees a second, with 3 s of silence in the middle.
  const struct {
    std::int64_t ms;
    std::uint16_t hundredths;
  } frames[] = {{5000, 1000}, {5100, 1060}, {8100, 2860}, {8200, 2920}};
  for (const auto& frame : frames) {
    t.clock.monotonicMs = frame.ms;
    t.ports.feedSensor(
        test::makeFrame(kUhmStandardData, {static_cast<std::uint8_t>(frame.hundredths & 0xFF),
                                           static_cast<std::uint8_t>(frame.hundredths >> 8)}));
    ASSERT_EQ(receiveAndDispatch(*t.app), kGoodFrame);
  }
  const TrendRing& rate = t.app->trends[TrendSeries::RateOfTurn];
  ASSERT_EQ(rate.size(), 2u);
  EXPECT_EQ(rate.at(0).ms, 5100);
  EXPECT_EQ(rate.at(1).ms, 8200);
  for (std::size_t i = 0; i < rate.size(); ++i)
    EXPECT_NEAR(rate.at(i).value, 6.0f, 0.01f);
  EXPECT_EQ(t.app->trends[TrendSeries::Heading].size(), 4u);
}

// Once a second, the frames a second since the last reading; counts that went back (a
// receiver started again) count from zero.
TEST(TrendHistoryTest, TheLinksHealthIsFramesASecond) {
  TrendHistory history;
  history.recordLinkHealth(1000, 100, 3);  // the first reading only starts the count
  history.recordLinkHealth(2000, 120, 4);
  history.recordLinkHealth(4000, 160, 4);
  history.recordLinkHealth(4000, 170, 4);  // no time passed: nothing to divide by
  history.recordLinkHealth(5000, 15, 0);
  const TrendRing& good = history[TrendSeries::GoodFramesPerSecond];
  const TrendRing& failed = history[TrendSeries::FailedFramesPerSecond];
  ASSERT_EQ(good.size(), 3u);
  EXPECT_EQ(good.at(0).value, 20.0f);
  EXPECT_EQ(good.at(1).value, 20.0f);
  EXPECT_EQ(good.at(2).value, 15.0f);
  EXPECT_EQ(failed.at(0).value, 1.0f);
  EXPECT_EQ(failed.at(1).value, 0.0f);
  EXPECT_EQ(good.at(2).ms, 5000);
}

}  // namespace
}  // namespace uhm
