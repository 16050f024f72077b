// The Signal K output as the program drives it: what a reading tells, how often deltas go, what
// a lost link takes back, the alarms as notifications, the greeting of a new reader, and the
// configuration.
#include <gtest/gtest.h>

#include <fstream>

#include "app/after_good_frame.h"
#include "app/command_line.h"
#include "app/shutdown.h"
#include "core/schedule.h"
#include "fake_signalk.h"
#include "frames.h"
#include "link/alarm_rules.h"
#include "link/frame_receiver.h"
#include "link/supervision.h"
#include "output/signalk_output.h"
#include "test_app.h"

namespace uhm {
namespace {

using test::SensorPacket;

// Display ticks a device takes to settle its source when it names no serial number (2 s).
constexpr int kSettle = 50;

std::uint8_t low(int value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint8_t high(int value) {
  return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// A uHM standard frame, in device units; flags bit 2: the RAM table corrects the heading, and
// the uncorrected heading follows.
std::vector<std::uint8_t> uhmFrame(int heading, int pitch, int roll, int flags = 0,
                                   int uncorrected = 0) {
  const int heave = 12;
  const int temperature = 215;
  return test::makeFrame(
      0xA0, {low(heading), high(heading), low(heave), high(heave), low(pitch), high(pitch),
             low(roll), high(roll), low(temperature), high(temperature),
             static_cast<std::uint8_t>(flags), low(uncorrected), high(uncorrected)});
}

class SignalKTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.app->signalK = &network;
    ASSERT_TRUE(addSignalKTarget("udp://127.0.0.1:4123", t.app->signalKTargets));
  }
  void start(const std::string& config = "") {
    std::filesystem::create_directories(t.app->paths.settingsFolder);
    if (!config.empty()) std::ofstream(t.app->paths.settingsFolder / "signalk.cfg") << config;
    t.start();
    t.openSensorLink();
    ASSERT_TRUE(network.running());
  }
  void receive(const std::vector<std::uint8_t>& frame) {
    t.ports.feedSensor(frame);
    ASSERT_EQ(receiveAndDispatch(*t.app), kGoodFrame);
  }
  // Display ticks with the clock moved on as it would be; `frame`, when given, arrives before
  // each (a sensor at about 20 Hz).
  void ticks(int count, const std::vector<std::uint8_t>& frame = {}) {
    for (int i = 0; i < count; ++i) {
      if (!frame.empty()) receive(frame);
      t.clock.monotonicMs += 46;
      t.ticks(kDisplayTimer, 1);
    }
  }
  std::size_t count(const std::string& text) const { return network.sentWith(text).size(); }
  bool statusListHas(const std::string& text) const {
    const std::vector<std::string> lines = t.statusLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  }

  test::FakeSignalK network;
  test::TestApp t;
};

TEST_F(SignalKTest, AReadingTellsOnlyWhatTheSensorGivesWhileItsFramesFlow) {
  start();
  std::string source;
  SignalKReading r = signalKReadingOf(*t.app, source);
  EXPECT_EQ(source, "uhmnav");
  EXPECT_FALSE(r.heading || r.pitch || r.compassHeading || r.temperature || r.rateOfTurn);

  // A uHM whose table is on: its heading corrected, and the compass's own beside it, both with
  // the heading offset; the time is when the frame came, not when the tick ran.
  t.app->settings.headingOffset = 2;
  receive(uhmFrame(12345, -52, 34, 0x04, 12000));
  t.clock.monotonicMs += 30;
  r = signalKReadingOf(*t.app, source);
  EXPECT_EQ(source, "uhmnav.uHM");
  EXPECT_EQ(r.utcMilliseconds, t.clock.utcMs - 30);
  ASSERT_TRUE(r.heading && r.compassHeading && r.pitch && r.roll && r.heave && r.temperature);
  EXPECT_NEAR(*r.heading, 125.45, 1e-3);
  EXPECT_NEAR(*r.compassHeading, 122.0, 1e-3);
  EXPECT_NEAR(*r.pitch, -5.2, 1e-5);
  EXPECT_NEAR(*r.temperature, 21.5, 1e-5);
  // Without the table the heading is the compass's own.
  receive(uhmFrame(12345, -52, 34, 0x00, 999));
  r = signalKReadingOf(*t.app, source);
  ASSERT_TRUE(r.compassHeading);
  EXPECT_NEAR(*r.compassHeading, 125.45, 1e-3);

  // A uRT slaved to the magnetic heading: magnetic, and no compass heading of the uHM's.
  SensorPacket packet;
  packet.gyro = 20000;
  packet.status = 0x9F;
  receive(packet.frame());
  ticks(1);  // the refresh decides the heading state
  r = signalKReadingOf(*t.app, source);
  EXPECT_EQ(source, "uhmnav.uRT");
  EXPECT_EQ(r.headingState, "slavedGyro");
  EXPECT_EQ(r.reference, SignalKReference::Magnetic);
  EXPECT_FALSE(r.compassHeading);
  // Its identity page names it.
  packet.page = 0;
  packet.words = {4321, 0, 0, 0};
  receive(packet.frame());
  static_cast<void>(signalKReadingOf(*t.app, source));
  EXPECT_EQ(source, "uhmnav.uRT-4321");

  // The frames stop: nothing is news.
  ticks(kWatchdogLimit + 1);
  r = signalKReadingOf(*t.app, source);
  EXPECT_FALSE(r.heading || r.pitch || r.heave || r.temperature || r.rateOfTurn);
  EXPECT_TRUE(r.headingState.empty());
}

TEST_F(SignalKTest, DeltasGoAtTheirRatesAndALostLinkIsTakenBackOnce) {
  start("attitude-rate = 10\nslow-rate = 1\n");
  const auto frame = uhmFrame(9000, 10, -10);
  ticks(kSettle, frame);
  const std::size_t attitudeBefore = count("navigation.attitude");
  const std::size_t slowBefore = count("sensors.uhmnav.temperature");
  ticks(109, frame);  // 5 s
  EXPECT_GE(count("navigation.attitude") - attitudeBefore, 49u);
  EXPECT_LE(count("navigation.attitude") - attitudeBefore, 51u);
  EXPECT_GE(count("sensors.uhmnav.temperature") - slowBefore, 4u);
  EXPECT_LE(count("sensors.uhmnav.temperature") - slowBefore, 6u);
  EXPECT_EQ(count(R"("value":null)"), 0u);

  // Lost: every value given goes null at once, both groups, and then nothing while silent.
  ticks(kWatchdogLimit + 1);
  ASSERT_EQ(t.state().linkState, LinkState::Lost);
  const std::vector<std::string> nulls = network.sentWith(R"("value":null)");
  ASSERT_EQ(nulls.size(), 2u) << ::testing::PrintToString(network.sent);
  EXPECT_NE(nulls[0].find(R"({"path":"navigation.headingMagnetic","value":null})"),
            std::string::npos)
      << nulls[0];
  EXPECT_NE(nulls[0].find(R"({"path":"navigation.attitude","value":null})"), std::string::npos);
  EXPECT_NE(nulls[1].find(R"({"path":"sensors.uhmnav.temperature","value":null})"),
            std::string::npos)
      << nulls[1];
  const std::size_t whileLost = network.sent.size();
  ticks(60);
  EXPECT_EQ(network.sent.size(), whileLost);

  // Back: the values at once.
  ticks(1, frame);
  ASSERT_GT(network.sent.size(), whileLost);
  EXPECT_NE(network.sent[whileLost].find(R"("path":"navigation.attitude","value":{"roll":)"),
            std::string::npos)
      << network.sent[whileLost];
}

TEST_F(SignalKTest, AlarmsAreNotifiedWhenTheyChangeAsThePanelShowsThem) {
  start();
  t.app->settings.pitchAlarmLimit = 20;
  ticks(kSettle, uhmFrame(9000, 0, 0));
  EXPECT_EQ(count("notifications."), 0u);  // nothing stands, no reader to greet

  const auto steep = uhmFrame(9000, 300, 0);  // 30° bow up
  ticks(5, steep);
  std::vector<std::string> said = network.sentWith("notifications.uhmnav.pitchLimit");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find(R"({"state":"alarm","method":["visual","sound"],)"
                         R"("message":"Pitch Limit Alarm!"})"),
            std::string::npos)
      << said[0];
  EXPECT_EQ(said[0].find("rollLimit"), std::string::npos);  // only what changed

  acceptAlarms(t.state(), t.app->statusLog);  // steady red on the panel: seen, not heard
  ticks(5, steep);
  said = network.sentWith("notifications.uhmnav.pitchLimit");
  ASSERT_EQ(said.size(), 2u);
  EXPECT_NE(said[1].find(R"({"state":"alarm","method":["visual"],)"), std::string::npos);

  ticks(5, uhmFrame(9000, 0, 0));
  said = network.sentWith("notifications.uhmnav.pitchLimit");
  ASSERT_EQ(said.size(), 3u);
  EXPECT_NE(said[2].find(R"({"state":"normal","method":[],)"), std::string::npos);
}

// A server restarted behind UDP starts empty and cannot say so: an alarm that stands is told
// again every 10 s, and the paths' meta every 30 s, whether or not anything changed.
TEST_F(SignalKTest, WhatStandsIsToldAgainForAServerThatRestartedBehindUdp) {
  start();
  t.app->settings.pitchAlarmLimit = 20;
  ticks(kSettle, uhmFrame(9000, 0, 0));
  const std::size_t metaBefore = count("\"meta\"");
  const auto steep = uhmFrame(9000, 300, 0);
  ticks(5, steep);
  ASSERT_EQ(count("notifications.uhmnav.pitchLimit"), 1u);
  ticks(435, steep);  // 20 s more, the alarm standing all the while
  const std::vector<std::string> told = network.sentWith("notifications.uhmnav.pitchLimit");
  EXPECT_GE(told.size(), 3u);
  EXPECT_LE(told.size(), 4u);  // again now and then, not at every tick
  for (const std::string& delta : told) {
    EXPECT_NE(delta.find(R"("state":"alarm")"), std::string::npos) << delta;
    EXPECT_EQ(delta.find("rollLimit"), std::string::npos) << delta;  // a normal one is not
  }
  ticks(220, steep);  // past 30 s since the source settled
  EXPECT_GT(count("\"meta\""), metaBefore);

  ticks(5, uhmFrame(9000, 0, 0));  // cleared: told once, then no more
  const std::size_t afterClearing = count("notifications.uhmnav.pitchLimit");
  ticks(435, uhmFrame(9000, 0, 0));
  EXPECT_EQ(count("notifications.uhmnav.pitchLimit"), afterClearing);
}

TEST_F(SignalKTest, ANewReaderIsGreetedFirstWithTheMetaAndEveryAlarm) {
  start();
  t.state().pitch = 60.0f;
  checkAlarms(t.state(), t.app->settings, t.app->statusLog);
  network.readerWaiting = true;
  network.news = {"server 127.0.0.1:40000 connected on TCP"};
  ticks(kSettle, uhmFrame(9000, 600, 0));
  ASSERT_EQ(network.greetings.size(), 1u);
  EXPECT_EQ(network.sent.front(), "(greeting)");  // before any value
  const std::vector<std::string>& greeting = network.greetings[0];
  std::string all;
  for (const std::string& delta : greeting)
    all += delta;
  for (const SignalKPathInfo& info : signalKPathTable()) {
    EXPECT_NE(all.find(R"({"path":")" + std::string(info.path) + R"(","value":{")"),
              std::string::npos)
        << info.path;
  }
  for (const char* alarm : {"uhmWater", "urtWater", "pitchLimit", "rollLimit", "uhmTemperature"}) {
    EXPECT_NE(all.find("notifications.uhmnav." + std::string(alarm)), std::string::npos) << alarm;
  }
  EXPECT_NE(all.find(R"("notifications.uhmnav.pitchLimit","value":{"state":"alarm")"),
            std::string::npos);
  EXPECT_TRUE(statusListHas(" Signal K: server 127.0.0.1:40000 connected on TCP"));
  ticks(3, uhmFrame(9000, 600, 0));
  EXPECT_EQ(network.greetings.size(), 1u);  // once
}

// Nothing goes before a device is known under its source: no greeting under a name that is
// about to change. When it changes (the serial number came), what the old one gave is taken
// back and every reader greeted again.
TEST_F(SignalKTest, ASourceSettlesBeforeAnythingGoesAndAChangeTakesBackTheOld) {
  start();
  network.readerWaiting = true;
  ticks(20);  // no frames: no device
  EXPECT_TRUE(network.sent.empty());
  EXPECT_TRUE(network.greetings.empty());

  SensorPacket packet;  // a uRT whose identity page has not come
  packet.gyro = 20000;
  packet.status = 0x9F;
  packet.pitch = 600;
  ticks(kSettle - 10, packet.frame());
  EXPECT_TRUE(network.sent.empty());  // it may yet name its serial number
  ticks(10, packet.frame());
  ASSERT_EQ(network.greetings.size(), 1u);
  EXPECT_NE(network.greetings[0][0].find(R"("$source":"uhmnav.uRT",)"), std::string::npos);
  ASSERT_FALSE(network.sentWith("navigation.attitude").empty());
  EXPECT_NE(network.greetings[0].back().find(R"(pitchLimit","value":{"state":"alarm")"),
            std::string::npos);

  packet.page = 0;
  packet.words = {4321, 0, 0, 0};
  const std::size_t before = network.sent.size();
  ticks(1, packet.frame());
  const std::vector<std::string> after(network.sent.begin() + static_cast<long>(before),
                                       network.sent.end());
  ASSERT_GE(after.size(), 4u) << ::testing::PrintToString(after);
  for (std::size_t i = 0; i < 3; ++i)  // taken back under the old source
    EXPECT_NE(after[i].find(R"("$source":"uhmnav.uRT",)"), std::string::npos) << after[i];
  EXPECT_NE(after[0].find(R"({"path":"navigation.attitude","value":null})"), std::string::npos);
  EXPECT_NE(after[2].find(R"("notifications.uhmnav.pitchLimit","value":{"state":"normal")"),
            std::string::npos)
      << after[2];
  EXPECT_EQ(after[3], "(greeting)");
  ASSERT_EQ(network.greetings.size(), 2u);
  EXPECT_NE(network.greetings[1].back().find(R"("$source":"uhmnav.uRT-4321",)"), std::string::npos);
  EXPECT_NE(network.greetings[1].back().find(R"(pitchLimit","value":{"state":"alarm")"),
            std::string::npos);
  EXPECT_NE(after.back().find(R"("$source":"uhmnav.uRT-4321",)"), std::string::npos);
}

TEST_F(SignalKTest, AtTheEndTheValuesAreTakenBackAndTheAlarmsCleared) {
  start();
  t.state().pitch = 60.0f;
  checkAlarms(t.state(), t.app->settings, t.app->statusLog);
  ticks(kSettle, uhmFrame(9000, 600, 0));
  shutdown(*t.app);
  EXPECT_FALSE(network.running());
  ASSERT_GE(network.sent.size(), 3u);
  const std::vector<std::string> last(network.sent.end() - 3, network.sent.end());
  EXPECT_NE(last[0].find(R"({"path":"navigation.attitude","value":null})"), std::string::npos)
      << last[0];
  EXPECT_NE(last[1].find(R"({"path":"sensors.uhmnav.temperature","value":null})"),
            std::string::npos)
      << last[1];
  EXPECT_NE(last[2].find(R"("notifications.uhmnav.pitchLimit","value":{"state":"normal")"),
            std::string::npos)
      << last[2];
}

TEST_F(SignalKTest, TheFileIsWrittenWhenMissingAndTheCommandLineWinsForTheRun) {
  t.app->signalKTargets = {};
  t.start();
  const auto file = t.app->paths.settingsFolder / "signalk.cfg";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(network.running());  // an example configures nothing

  test::FakeSignalK second;
  test::TestApp run;
  run.app->signalK = &second;
  const CommandLine commandLine = parseCommandLine(
      std::vector<std::string>{"--signalk", "tcp://127.0.0.1:8375", "--signalk", "udp://h:1"});
  ASSERT_EQ(commandLine.error, "");
  run.app->signalKTargets = commandLine.signalK;
  std::filesystem::create_directories(run.app->paths.settingsFolder);
  std::ofstream(run.app->paths.settingsFolder / "signalk.cfg") << "udp = 10.0.0.5:4123\n"
                                                                  "attitude-rate = 4\n"
                                                                  "bad line\n";
  second.refusal = "TCP port 8375: address in use";
  run.start();
  ASSERT_TRUE(second.running());
  ASSERT_EQ(second.config.udp.size(), 1u);
  EXPECT_EQ(second.config.udp[0].host, "h");
  EXPECT_EQ(second.config.tcpPort.value_or(0), 8375);
  EXPECT_EQ(run.app->signalKConfig.attitudeRate, 4);
  const std::vector<std::string> lines = run.statusLines();
  const auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  EXPECT_TRUE(has(" Signal K: deltas 4 a second to UDP h:1 and TCP 127.0.0.1:8375"));
  EXPECT_TRUE(has(" Signal K: TCP port 8375: address in use"));
  EXPECT_TRUE(has("signalk.cfg"));  // its bad line named

  EXPECT_NE(
      parseCommandLine(std::vector<std::string>{"--signalk", "http://h:1"})
          .error.find("--signalk needs udp://HOST:PORT or tcp://[ADDRESS:]PORT, not 'http://h:1'"),
      std::string::npos);
  EXPECT_NE(parseCommandLine(std::vector<std::string>{"--signalk"}).error, "");
}

}  // namespace
}  // namespace uhm
