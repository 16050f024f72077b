/*
 * Drives the timer handler through a whole test application and checks what ticks of each timer do
 * to the shared NavState and to the frames written to the fake sensor port. The fixture starts a
 * fresh application before each test. A test then sets state or presses a main-window button,
 * ticks a timer by hand and reads the counters or written bytes back. Order matters: the slow
 * timer's first tick after start is phase A, so the phase tests count from there.
 */
#include "app/timer_hook.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "frames.h"
#include "protocol/frame_types.h"
#include "test_app.h"

namespace uhm {
namespace {

class TimerHookTest : public ::testing::Test {
 protected:
  void SetUp() override { t.start(); }
  int tick(int timer) { return t.kit.tick(timer); }
  // Takes the command number from byte 3 of each frame written since the test began, in sending
  // order. Nothing is cleared between calls, so an unchanged size shows that nothing more was
  // sent.
  std::vector<int> sentCommands() {
    std::vector<int> numbers;
    for (const auto& frame : t.ports.sensor().writes)
      numbers.push_back(frame[3]);
    return numbers;
  }

  test::TestApp t;
};

TEST_F(TimerHookTest, HandlesItsFourTimersOnly) {
  EXPECT_EQ(onTimer(*t.app, kSlowTimer), 1);
  EXPECT_EQ(onTimer(*t.app, kIdleTimer), 1);
  EXPECT_EQ(onTimer(*t.app, kDisplayTimer), 1);
  EXPECT_EQ(onTimer(*t.app, kReceiveTimer), 1);
  EXPECT_EQ(onTimer(*t.app, 0), 0);
  EXPECT_EQ(onTimer(*t.app, 5), 0);
}

TEST_F(TimerHookTest, TicksOfAnotherWindowAreNotTheSchedule) {
  EXPECT_EQ(t.client.timerTick(t.state().mainWindow + 1, kDisplayTimer), 0);
  EXPECT_EQ(t.state().commsWatchdog, 0);
  EXPECT_EQ(t.client.timerTick(t.state().mainWindow, kDisplayTimer), 1);
  EXPECT_EQ(t.state().commsWatchdog, 1);
}

TEST_F(TimerHookTest, SlowTimerAlternatesItsPhases) {
  NavState& s = t.state();
  const std::vector<std::pair<int, int>> expected = {{1, 1}, {0, 0}, {1, 1}, {0, 0}};
  for (const auto& [phase, blink] : expected) {
    tick(kSlowTimer);
    EXPECT_EQ(s.slowPhase, phase);
    EXPECT_EQ(s.blinkPhase, blink);
  }
}

TEST_F(TimerHookTest, PendingCommandGoesOutOnlyInPhaseB) {
  t.openSensorLink();
  NavState& s = t.state();
  s.pendingCommand = Command::SetUrtHeadingToUhm;
  tick(kSlowTimer);  // phase A
  EXPECT_TRUE(sentCommands().empty());
  EXPECT_EQ(s.pendingCommand, Command::SetUrtHeadingToUhm);
  tick(kSlowTimer);  // phase B
  EXPECT_EQ(sentCommands(), std::vector<int>{17});
  EXPECT_EQ(s.pendingCommand, std::nullopt);
  // A second full A and B cycle: a command left pending would go out again here and make the size
  // 2.
  tick(kSlowTimer);
  tick(kSlowTimer);
  EXPECT_EQ(sentCommands().size(), 1u);
}

TEST_F(TimerHookTest, WatchdogCountsDisplayTicksAndTripsOnThe41st) {
  NavState& s = t.state();
  t.ticks(kDisplayTimer, 40);
  EXPECT_EQ(s.commsWatchdog, 40);
  EXPECT_FALSE(s.recoveryDue);
  tick(kDisplayTimer);
  // The loss procedure restarts the count and marks the data as stopped.
  EXPECT_EQ(s.commsWatchdog, 0);
  EXPECT_TRUE(s.recoveryDue);
  // A refresh request standing before a display tick is gone after it, but the one raised by the
  // loss on this tick must outlive it.
  EXPECT_TRUE(s.displayRefreshPending);
}

TEST_F(TimerHookTest, DisplayTickClearsTheRefreshRequest) {
  t.state().displayRefreshPending = true;
  tick(kDisplayTimer);
  EXPECT_FALSE(t.state().displayRefreshPending);
}

TEST_F(TimerHookTest, ReceiveTickRunsTheReceiverOnlyWhileTheLinkIsOpen) {
  t.ports.open(PortSlot::Sensor, "/dev/fake", LineSettings{});
  t.ports.feedSensor(test::makeFrame(kUhmStandardData));
  t.state().linkState = LinkState::OpenFailed;  // open failed: nothing is read
  tick(kReceiveTimer);
  EXPECT_EQ(t.state().goodPacketCount, 0);
  // The frame fed above is still unread, so this tick can count it without another feed.
  t.state().linkState = LinkState::Waiting;
  tick(kReceiveTimer);
  EXPECT_EQ(t.state().goodPacketCount, 1);
  EXPECT_EQ(t.state().linkState, LinkState::Flowing);
}

TEST(TickDividerTest, RateChoicesMapToTicks) {
  // A divider is a number of display ticks: at 20 ticks a second, choice 0 gives 20 Hz and choice
  // 5 gives 1 Hz. The second argument is returned for a choice outside 0 to 5.
  const std::vector<std::pair<int, int>> table = {{0, 1}, {1, 2}, {2, 4}, {3, 5}, {4, 10}, {5, 20}};
  for (const auto& [rate, divider] : table)
    EXPECT_EQ(tickDivider(rate, 2), divider) << rate;
  for (const int bad : {-1, 6, 7, 1000})
    EXPECT_EQ(tickDivider(bad, 2), 2) << bad;
}

TEST_F(TimerHookTest, StartUpDerivesTheDividersFromTheSettings) {
  // The fixture's application has already started, so a second one is needed whose settings are
  // stored before its start.
  test::TestApp other;
  other.app->settings.logRate = 3;
  other.app->settings.outputRate = 7;  // out of range: the start value 2 stays
  other.storeSettings();
  other.start();
  EXPECT_EQ(other.state().logTickDivider, 5);
  EXPECT_EQ(other.state().outputTickDivider, 2);
}

TEST_F(TimerHookTest, HoldingCwSendsPrecessionWithTheHoldCount) {
  t.openSensorLink();
  t.kit.press(kMainForm, CwButton);
  // The press itself counts as 1 and sends nothing. Each display tick then raises the count before
  // sending it in byte 4, so the two frames carry 2 and 3.
  EXPECT_EQ(t.state().precessCwCount, 1);
  tick(kDisplayTimer);
  tick(kDisplayTimer);
  ASSERT_EQ(t.ports.sensor().writes.size(), 2u);
  EXPECT_EQ(t.ports.sensor().writes[0][3], 7);
  EXPECT_EQ(t.ports.sensor().writes[0][4], 2);
  EXPECT_EQ(t.ports.sensor().writes[1][4], 3);

  t.kit.click(kMainForm, CwButton);  // release
  tick(kDisplayTimer);
  EXPECT_EQ(t.ports.sensor().writes.size(), 2u);
}

TEST_F(TimerHookTest, HoldCountStopsAt120) {
  t.openSensorLink();
  t.kit.press(kMainForm, CcwButton);
  // The press gives 1 and 119 ticks reach 120; the other 31 would take an uncapped count to 151.
  t.ticks(kDisplayTimer, 150);
  EXPECT_EQ(t.state().precessCcwCount, 120);
  EXPECT_EQ(t.ports.sensor().writes.back()[3], 8);
  EXPECT_EQ(t.ports.sensor().writes.back()[4], 120);
}

TEST_F(TimerHookTest, PressingTheOtherDirectionSwitchesPrecession) {
  t.openSensorLink();
  t.kit.press(kMainForm, CwButton);
  tick(kDisplayTimer);
  t.kit.press(kMainForm, CcwButton);
  EXPECT_EQ(t.state().precessCwCount, 0);
  EXPECT_EQ(t.state().precessCcwCount, 1);
  tick(kDisplayTimer);
  EXPECT_EQ(sentCommands(), (std::vector<int>{7, 8}));
}

TEST_F(TimerHookTest, NoPrecessionWithoutAnOpenLink) {
  t.ports.open(PortSlot::Sensor, "/dev/fake", LineSettings{});
  // The port is open, so it is the link state alone that holds the frames back here.
  t.state().linkState = LinkState::Closed;
  t.kit.press(kMainForm, CwButton);
  t.ticks(kDisplayTimer, 3);
  EXPECT_TRUE(t.ports.sensor().writes.empty());
  EXPECT_EQ(t.state().precessCwCount, 4);  // the hold still counts
}

TEST_F(TimerHookTest, LoggingAndOutputDividersFireEveryNthTick) {
  NavState& s = t.state();
  s.loggingActive = true;
  s.logTickDivider = 4;
  s.outputActive = true;
  s.outputTickDivider = 5;
  t.ticks(kDisplayTimer, 3);
  EXPECT_EQ(s.logTickCount, 3);
  tick(kDisplayTimer);
  EXPECT_EQ(s.logTickCount, 0);
  EXPECT_EQ(s.outputTickCount, 4);
  tick(kDisplayTimer);
  EXPECT_EQ(s.outputTickCount, 0);
}

TEST_F(TimerHookTest, LoweredDividerFiresAtOnceInsteadOfNever) {
  NavState& s = t.state();
  s.loggingActive = true;
  s.logTickDivider = 20;
  t.ticks(kDisplayTimer, 15);
  s.logTickDivider = 1;  // the rate was raised from 1 Hz to 20 Hz mid-count
  // The count goes from 15 to 16, already past the new divider of 1. A test for equality would
  // miss it, so reaching or passing the divider must fire.
  tick(kDisplayTimer);
  EXPECT_EQ(s.logTickCount, 0);
}

TEST_F(TimerHookTest, PhaseAAgesTheCalibrationReference) {
  ReferenceHeading& reference = t.state().referenceHeading;
  reference = {123.4f, 1, 3, {}};
  tick(kSlowTimer);  // A: age 4
  EXPECT_EQ(reference.valid, 1);
  // Phase B leaves the age alone: from 3 it goes 4, 4, 5 over the three ticks.
  tick(kSlowTimer);  // B
  tick(kSlowTimer);  // A: age 5, dropped
  EXPECT_EQ(reference.age, 5);
  EXPECT_EQ(reference.valid, 0);
  EXPECT_EQ(reference.heading, 0.0f);
}

TEST_F(TimerHookTest, PhaseAMarksTheUhmGoodOnlyWithItsHeadingFlowing) {
  NavState& s = t.state();
  s.linkState = LinkState::Flowing;
  s.headingState = HeadingState::Magnetic;
  tick(kSlowTimer);
  EXPECT_TRUE(s.uhmGood);
  // This phase B tick only brings the next one round to phase A, where the flag is worked out
  // again; the link is still flowing, so the heading state alone clears it.
  tick(kSlowTimer);
  s.headingState = HeadingState::SlavedGyro;
  tick(kSlowTimer);
  EXPECT_FALSE(s.uhmGood);
}

}  // namespace
}  // namespace uhm
