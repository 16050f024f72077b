// The heading's rate of turn followed from frame to frame, as the calibration shows and judges it.
#include "link/turn_rate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/after_good_frame.h"
#include "frames.h"
#include "link/frame_receiver.h"
#include "test_app.h"

namespace uhm {
namespace {

// A steady turn at `degreesPerSecond` from `start`, frames every 50 ms for `seconds`.
TurnRate turnFor(double degreesPerSecond, double start, double seconds) {
  TurnRate rate;
  for (int frame = 0; frame * 0.05 <= seconds; ++frame) {
    double heading = std::fmod(start + degreesPerSecond * frame * 0.05, 360.0);
    if (heading < 0) heading += 360.0;
    followTurnRate(rate, static_cast<float>(heading), 1000 + frame * 50);
  }
  return rate;
}

TEST(TurnRateTest, ASteadyTurnReadsItsRateEitherWayAndAcrossNorth) {
  const struct {
    double rate, start;
  } cases[] = {{6.0, 10.0}, {-6.0, 10.0}, {15.6, 300.0}, {-15.6, 40.0}, {0.0, 359.9}};
  for (const auto& c : cases) {
    // Eight seconds: the smoothing (about a second) has settled; the turns cross 0/360.
    EXPECT_NEAR(turnFor(c.rate, c.start, 8.0).degreesPerSecond, c.rate, 0.05)
        << c.rate << " from " << c.start;
  }
}

TEST(TurnRateTest, AGapOrAStillClockStartsAgain) {
  TurnRate rate = turnFor(8.0, 0.0, 5.0);
  ASSERT_NEAR(rate.degreesPerSecond, 8.0, 0.05);
  followTurnRate(rate, 100.0f, rate.lastMs);  // same tick: nothing measured
  EXPECT_NEAR(rate.degreesPerSecond, 8.0, 0.05);
  followTurnRate(rate, 180.0f, rate.lastMs + 2500);  // after a silence: no 32 deg/s
  EXPECT_EQ(rate.degreesPerSecond, 0.0);
  EXPECT_EQ(rate.lastHeading, 180.0f);
  EXPECT_FALSE(rate.measured);  // and no rate to tell until the next heading
}

// The first two headings give the turn's rate at once, not a rise from 0 over seconds.
TEST(TurnRateTest, TheFirstRateMeasuredIsTheTurnsOwn) {
  TurnRate rate;
  followTurnRate(rate, 10.0f, 1000);
  EXPECT_TRUE(rate.seeded);
  EXPECT_FALSE(rate.measured);
  followTurnRate(rate, 10.6f, 1100);
  EXPECT_TRUE(rate.measured);
  EXPECT_NEAR(rate.degreesPerSecond, 6.0, 0.01);
  EXPECT_NEAR(turnFor(-6.0, 10.0, 0.1).degreesPerSecond, -6.0, 0.01);
}

// The receiver stamps each good frame with the monotonic clock, and a heading frame moves the
// rate on.
TEST(TurnRateTest, GoodFramesAreStampedAndHeadingFramesFollowed) {
  test::TestApp t;
  t.start();
  t.openSensorLink();
  const auto receive = [&](std::int64_t ms, std::uint16_t hundredths) {
    t.clock.monotonicMs = ms;
    t.ports.feedSensor(
        test::makeFrame(0xA0, {static_cast<std::uint8_t>(hundredths & 0xFF),
                               static_cast<std::uint8_t>(hundredths >> 8), 0, 0, 0, 0}));
    ASSERT_EQ(receiveAndDispatch(*t.app), kGoodFrame);
  };
  receive(5000, 1000);
  EXPECT_EQ(t.state().frameArrivalMs, 5000);
  for (int k = 1; k <= 100; ++k)
    receive(5000 + 50 * k, static_cast<std::uint16_t>(1000 + 30 * k));  // 0.3 deg a frame
  EXPECT_NEAR(t.state().turnRate.degreesPerSecond, 6.0, 0.1);
}

}  // namespace
}  // namespace uhm
