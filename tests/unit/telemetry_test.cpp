// The fleet telemetry as the program drives it: what a state tells, when states go, which
// status lines become events, the configuration and the password; and the outbox the
// publisher's worker keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "app/after_good_frame.h"
#include "core/form_names.h"
#include "core/schedule.h"
#include "display/main_window_controls.h"
#include "fake_telemetry.h"
#include "frames.h"
#include "link/alarm_rules.h"
#include "link/frame_receiver.h"
#include "link/supervision.h"
#include "output/telemetry_output.h"
#include "platform/host_name.h"
#include "platform/telemetry_outbox.h"
#include "test_app.h"

namespace uhm {
namespace {

using test::SensorPacket;

// A program of its own with `publisher` for its telemetry and `config` as its mqtt.cfg, started.
void startWithConfig(test::TestApp& run, test::FakeTelemetry& publisher,
                     const std::string& config) {
  run.app->telemetry = &publisher;
  std::filesystem::create_directories(run.app->paths.settingsFolder);
  std::ofstream(run.app->paths.settingsFolder / "mqtt.cfg") << config;
  run.start();
}

bool hasStatusLine(test::TestApp& run, const std::string& text) {
  const std::vector<std::string> lines = run.statusLines();
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Display ticks, the clock moved on as it would be.
void tickDisplay(test::TestApp& run, int count) {
  for (int i = 0; i < count; ++i) {
    run.clock.monotonicMs += 46;
    run.ticks(kDisplayTimer, 1);
  }
}

class TelemetryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.app->telemetry = &publisher;
    t.app->telemetryOverrides.broker = BrokerAddress{"127.0.0.1", 1883};
    t.app->telemetryOverrides.name = "rov-2";
  }
  void startWithLink() {
    t.start();
    t.openSensorLink();
    ASSERT_TRUE(publisher.running());
  }
  void receive(const std::vector<std::uint8_t>& frame) {
    t.ports.feedSensor(frame);
    ASSERT_EQ(receiveAndDispatch(*t.app), kGoodFrame);
  }
  void writeConfig(const std::string& text) {
    std::filesystem::create_directories(t.app->paths.settingsFolder);
    std::ofstream(t.app->paths.settingsFolder / "mqtt.cfg") << text;
  }
  std::vector<std::string> statusLines() { return t.statusLines(); }
  bool statusListHas(const std::string& text) { return hasStatusLine(t, text); }
  void displayTicks(int count) { tickDisplay(t, count); }
  test::FakeTelemetry publisher;
  test::TestApp t;
};

TEST_F(TelemetryTest, AStateTellsOnlyWhatTheSensorGivesWhileItsFramesFlow) {
  startWithLink();
  TelemetryState state = telemetryStateOf(*t.app);
  EXPECT_EQ(state.link, "waiting");
  EXPECT_EQ(state.source, "");
  EXPECT_FALSE(state.heading || state.pitch || state.roll || state.heave || state.temperature);

  // A uRT slaved gyro: heading and attitude, but its temperature only on its page 1.
  SensorPacket packet;
  packet.gyro = 12345;
  packet.status = 0x9F;
  packet.pitch = 55;
  packet.roll = -30;
  packet.heave = -250;
  receive(packet.frame());
  displayTicks(1);  // the refresh decides the heading state
  state = telemetryStateOf(*t.app);
  EXPECT_EQ(state.link, "flowing");
  EXPECT_EQ(state.source, "uRT");
  EXPECT_EQ(state.headingState, "slavedGyro");
  ASSERT_TRUE(state.heading && state.pitch && state.roll && state.heave);
  EXPECT_NEAR(*state.heading, 123.45, 1e-3);
  EXPECT_NEAR(*state.pitch, 5.5, 1e-6);
  EXPECT_NEAR(*state.roll, -3.0, 1e-6);
  EXPECT_NEAR(*state.heave, -2.5, 1e-6);
  EXPECT_FALSE(state.temperature);
  packet.page = 1;
  packet.words = {0, 0, 0, 215};
  receive(packet.frame());
  state = telemetryStateOf(*t.app);
  ASSERT_TRUE(state.temperature);
  EXPECT_NEAR(*state.temperature, 21.5, 1e-6);

  // The frames stop: the link is lost and the last values are not news.
  displayTicks(kWatchdogLimit + 1);
  state = telemetryStateOf(*t.app);
  EXPECT_EQ(state.link, "lost");
  EXPECT_EQ(state.source, "uRT");
  EXPECT_FALSE(state.heading || state.pitch || state.roll || state.heave || state.temperature);
  // Back again: what the new frames give, and nothing older.
  packet.page = 4;
  receive(packet.frame());
  state = telemetryStateOf(*t.app);
  EXPECT_EQ(state.link, "flowing");
  EXPECT_TRUE(state.pitch);
  EXPECT_FALSE(state.temperature);
}

TEST_F(TelemetryTest, AlarmsAreNamedWhileTheyStand) {
  startWithLink();
  NavState& s = t.state();
  s.pitch = 60.0f;
  s.uhmWaterAlarm = 1;
  checkAlarms(t.state(), t.app->settings, t.app->statusLog);
  EXPECT_EQ(telemetryStateOf(*t.app).alarms,
            (std::vector<std::string_view>{"uhmWater", "pitchLimit"}));
  acceptAlarms(t.state(), t.app->statusLog);  // accepted, the alarm still stands
  EXPECT_EQ(telemetryStateOf(*t.app).alarms.size(), 2u);
  s.pitch = 0.0f;
  s.uhmWaterAlarm = 0;
  checkAlarms(t.state(), t.app->settings, t.app->statusLog);
  EXPECT_TRUE(telemetryStateOf(*t.app).alarms.empty());
}

TEST_F(TelemetryTest, StatesGoAtTheChosenRateWithoutABurstAfterAPause) {
  const struct {
    int rate;
    int ticks;  // 46 ms each
    std::size_t least, most;
  } cases[] = {
      {1, 109, 5, 6},      // 5 s
      {20, 109, 99, 101},  // 5 s
      {5, 22, 5, 6},       // 1 s
  };
  for (const auto& c : cases) {
    test::FakeTelemetry fresh;
    test::TestApp run;
    run.app->telemetryOverrides.broker = BrokerAddress{"127.0.0.1", 0};
    startWithConfig(run, fresh, "rate-hz = " + std::to_string(c.rate) + "\n");
    tickDisplay(run, c.ticks);
    EXPECT_GE(fresh.states.size(), c.least) << c.rate << " Hz";
    EXPECT_LE(fresh.states.size(), c.most) << c.rate << " Hz";
    // The program was held up for ten seconds: one state when it goes on, not two hundred.
    const std::size_t before = fresh.states.size();
    run.clock.monotonicMs += 10'000;
    run.ticks(kDisplayTimer, 1);
    run.ticks(kDisplayTimer, 1);
    EXPECT_EQ(fresh.states.size(), before + 1) << c.rate << " Hz";
  }
}

TEST_F(TelemetryTest, StatusLinesThatAreNewsBecomeNumberedEventsAndNoOthers) {
  startWithLink();
  NavState& s = t.state();
  s.pitch = 60.0f;
  checkAlarms(t.state(), t.app->settings, t.app->statusLog);
  acceptAlarms(t.state(), t.app->statusLog);
  SensorPacket packet;
  packet.status = 0x9F;
  receive(packet.frame());
  displayTicks(kWatchdogLimit + 1);  // " Comms from remote lost!"
  displayTicks(kWatchdogLimit + 1);  // " Trying to reacquire comms...": not news
  receive(packet.frame());           // " uRT comms recovered"
  displayTicks(1);                   // the events go on the display tick
  ASSERT_EQ(publisher.events.size(), 4u) << ::testing::PrintToString(publisher.events);
  const char* expected[] = {
      R"("sequence":1,"kind":"alarm","text":"Pitch Limit Alarm!"})",
      R"("sequence":2,"kind":"alarmsAccepted","text":"All alarms accepted"})",
      R"("sequence":3,"kind":"linkLost","text":"Comms from remote lost!"})",
      R"("sequence":4,"kind":"linkRecovered","text":"uRT comms recovered"})",
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NE(publisher.events[i].find(expected[i]), std::string::npos) << publisher.events[i];
    EXPECT_EQ(publisher.events[i].rfind(R"({"time":"2026-12-15T12:34:56.789Z",)", 0), 0u);
  }
}

TEST_F(TelemetryTest, TheFileIsWrittenWhenMissingAndItsMistakesNamed) {
  t.app->telemetryOverrides = {};
  t.start();
  const auto file = t.app->paths.settingsFolder / "mqtt.cfg";
  ASSERT_TRUE(std::filesystem::exists(file));
  // Where the credentials go is this user's business alone.
  EXPECT_EQ(std::filesystem::status(file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_FALSE(publisher.running());  // the example names no broker
  EXPECT_EQ(publisher.starts, 0);

  test::TestApp second;
  startWithConfig(second, publisher, "broker = 10.1.1.1\nrate-hz = 50\nname = rov 2\n");
  ASSERT_TRUE(publisher.running());
  EXPECT_EQ(publisher.session.host, "10.1.1.1");
  EXPECT_EQ(publisher.session.port, 1883);
  const std::string name = installationNameFromHost(localHostName());
  EXPECT_EQ(publisher.session.topics.state, "uhmnav/" + name + "/state");
  EXPECT_TRUE(
      hasStatusLine(second, " mqtt.cfg line 2: rate-hz needs states a second from 1 to 20"));
  EXPECT_TRUE(hasStatusLine(second, " mqtt.cfg line 3: name needs"));
  EXPECT_TRUE(hasStatusLine(
      second, " MQTT: publishing to 10.1.1.1:1883 under uhmnav/" + name + "/, 1 state a second"));
}

TEST_F(TelemetryTest, ThePasswordComesFromItsFileAndIsNeverShown) {
  const auto passwordFile = t.home / "mqtt.password";
  std::ofstream(passwordFile) << "s3cret-Pass\r\nsecond line\n";
  ::chmod(passwordFile.c_str(), 0644);
  writeConfig("broker = 10.1.1.1\nuser = uhmnav\npassword-file = " + passwordFile.string() + "\n");
  t.start();
  ASSERT_TRUE(publisher.running());
  EXPECT_EQ(publisher.session.user, "uhmnav");
  EXPECT_EQ(publisher.session.password, "s3cret-Pass");
  EXPECT_TRUE(statusListHas(" MQTT: the password file " + passwordFile.string() +
                            " can be read by others: chmod 600 it"));
  EXPECT_TRUE(statusListHas(" as user uhmnav under uhmnav/rov-2/"));
  EXPECT_TRUE(statusListHas(" MQTT: password sent in clear: enable TLS"));
  for (const std::string& line : statusLines())
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
  for (const std::string& line : t.kit.traces)
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;

  // A file that cannot be read: nothing starts, and the status list says why.
  test::FakeTelemetry second;
  test::TestApp without;
  startWithConfig(without, second,
                  "broker = 10.1.1.1\nuser = uhmnav\npassword-file = /nonexistent/mqtt.password\n");
  EXPECT_FALSE(second.running());
  EXPECT_TRUE(hasStatusLine(
      without, " MQTT: the password file /nonexistent/mqtt.password cannot be read; not started"));
}

// Two machines cloned with one host name must not share a client id (the broker would hand
// each the other's session and fire its last will); one machine keeps its id at every start.
TEST_F(TelemetryTest, TheClientIdIsTheMachinesOwnAndKeptAcrossStarts) {
  t.start();
  ASSERT_TRUE(publisher.running());
  const std::string tag = machineTag();
  EXPECT_EQ(publisher.session.clientId, "uhmnav-rov-2" + (tag.empty() ? "" : "-" + tag));

  const auto idFile = t.home / "machine-id";
  std::filesystem::create_directories(t.home);
  std::ofstream(idFile) << "4c4c4544004e3510804cb4c04f4e3232\n";
  const std::string first = machineTagOf(idFile);
  EXPECT_EQ(first.size(), 8u);
  EXPECT_EQ(machineTagOf(idFile), first);
  std::ofstream(idFile) << "9d2ab8f1c3e24d51a0a7be5f1e6c0d44\n";
  EXPECT_NE(machineTagOf(idFile), first);
  EXPECT_EQ(machineTagOf(t.home / "no-such-id"), "");
}

// A configuration file that exists but cannot be read is the user's: it is not replaced by
// the example, and the status list says why telemetry is off.
// (The superuser reads every file: for it, a folder in the file's place stands for one.)
TEST_F(TelemetryTest, AnUnreadableFileIsLeftAloneAndNamed) {
  t.app->telemetryOverrides = {};
  const auto file = t.app->paths.settingsFolder / "mqtt.cfg";
  const bool superuser = ::geteuid() == 0;
  if (superuser) {
    std::filesystem::create_directories(file);
  } else {
    writeConfig("broker = 10.1.1.1\n");
    ::chmod(file.c_str(), 0);
  }
  t.start();
  EXPECT_FALSE(publisher.running());
  if (superuser) {
    EXPECT_TRUE(statusListHas(" Configs/mqtt.cfg: not a regular file; telemetry off"));
    EXPECT_TRUE(std::filesystem::is_directory(file));
    return;
  }
  ::chmod(file.c_str(), 0600);
  EXPECT_TRUE(statusListHas(" Configs/mqtt.cfg: Permission denied; telemetry off"));
  std::ifstream kept(file);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()),
            "broker = 10.1.1.1\n");
}

TEST_F(TelemetryTest, TheConnectionsNewsReachesTheStatusListAndTheGoodbyeEndsIt) {
  startWithLink();
  publisher.news = {"connected to 127.0.0.1:1883"};
  displayTicks(1);
  EXPECT_TRUE(statusListHas(" MQTT: connected to 127.0.0.1:1883"));
  t.app->exitProgram(*t.app);
  EXPECT_FALSE(publisher.running());
}

TEST(TelemetryOutboxTest, EventsWaitInOrderWithinTheirBoundAndGoAgainAfterALostConnection) {
  TelemetryOutbox outbox(5);
  for (int i = 1; i <= 7; ++i)
    outbox.putEvent("e" + std::to_string(i));
  EXPECT_EQ(outbox.takeDropped(), 2u);
  EXPECT_EQ(outbox.takeDropped(), 0u);
  auto sending = outbox.eventsToSend();
  ASSERT_EQ(sending.size(), 5u);
  EXPECT_EQ(sending.front().message, "e3");
  for (std::size_t i = 0; i < sending.size(); ++i)
    outbox.sent(sending[i].key, static_cast<int>(i) + 100);
  EXPECT_TRUE(outbox.eventsToSend().empty());  // all on their way
  outbox.acknowledged(100);
  outbox.acknowledged(101);
  outbox.acknowledged(999);  // an id nobody has: nothing happens
  EXPECT_EQ(outbox.eventsWaiting(), 3u);
  // The link drops with e5 to e7 unacknowledged: they go again, in order, first.
  outbox.connectionEnded();
  outbox.putEvent("e8");
  sending = outbox.eventsToSend();
  ASSERT_EQ(sending.size(), 4u);
  EXPECT_EQ(sending[0].message, "e5");
  EXPECT_EQ(sending[3].message, "e8");
  // An event dropped between being taken and being sent is let go.
  for (int i = 9; i <= 13; ++i)
    outbox.putEvent("e" + std::to_string(i));
  outbox.sent(sending[0].key, 1);
  EXPECT_EQ(outbox.eventsToSend().front().message, "e9");
}

TEST(TelemetryOutboxTest, AtMostAWindowIsOnItsWayAndOnlyTheNewestStateCounts) {
  TelemetryOutbox outbox;
  for (std::size_t i = 0; i < kTelemetryEventsInFlight + 5; ++i)
    outbox.putEvent("e" + std::to_string(i));
  auto sending = outbox.eventsToSend();
  ASSERT_EQ(sending.size(), kTelemetryEventsInFlight);
  for (std::size_t i = 0; i < sending.size(); ++i)
    outbox.sent(sending[i].key, static_cast<int>(i) + 1);
  outbox.acknowledged(1);
  sending = outbox.eventsToSend();
  ASSERT_EQ(sending.size(), 1u);
  EXPECT_EQ(sending[0].message, "e" + std::to_string(kTelemetryEventsInFlight));

  // Events on their way that the queue then drops still take their place in the window until
  // the broker answers for them.
  TelemetryOutbox small(kTelemetryEventsInFlight + 2);
  for (std::size_t i = 0; i < kTelemetryEventsInFlight; ++i)
    small.putEvent("x");
  int id = 1;
  for (const auto& event : small.eventsToSend())
    small.sent(event.key, id++);
  for (int i = 0; i < 10; ++i)
    small.putEvent("y");
  EXPECT_EQ(small.takeDropped(), 8u);
  EXPECT_TRUE(small.eventsToSend().empty());
  small.acknowledged(1);
  EXPECT_EQ(small.eventsToSend().size(), 1u);

  EXPECT_FALSE(outbox.takeState());
  outbox.putState("s1");
  outbox.putState("s2");
  EXPECT_EQ(outbox.takeState(), "s2");
  EXPECT_FALSE(outbox.takeState());
}

TEST(TelemetryOutboxTest, ReconnectingWaitsDoubleToAMinuteAndStartAgainAfterAConnection) {
  ReconnectBackoff backoff;
  std::vector<int> delays;
  for (int i = 0; i < 9; ++i)
    delays.push_back(backoff.nextDelaySeconds());
  EXPECT_EQ(delays, (std::vector<int>{1, 2, 4, 8, 16, 32, 60, 60, 60}));
  backoff.reset();
  EXPECT_EQ(backoff.nextDelaySeconds(), 1);
}

TEST(TelemetryOutboxTest, AFailureIsToldOnceUntilSomethingElseHappens) {
  ConnectionNews news;
  news.failed("refused");
  news.failed("refused");
  news.failed("refused");
  news.failed("unreachable");
  news.failed("unreachable");
  EXPECT_EQ(news.take(), (std::vector<std::string>{"refused", "unreachable"}));
  news.connected("connected");
  news.failed("unreachable");
  news.failed("unreachable");
  EXPECT_EQ(news.take(), (std::vector<std::string>{"connected", "unreachable"}));
  EXPECT_TRUE(news.take().empty());
}

}  // namespace
}  // namespace uhm
