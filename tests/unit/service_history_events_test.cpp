// What the program writes into the service history as a technician works: parameters sent
// from their forms with the value they replaced, actions, the device's parameters as read,
// a bias measurement's result and the link's sessions; and a history that cannot be written.
#include <gtest/gtest.h>

#include "core/form_names.h"
#include "core/schedule.h"
#include "display/main_window_controls.h"
#include "fake_service_history.h"
#include "link/commands.h"
#include "link/serial_link.h"
#include "link/service_events.h"
#include "maintenance/maintenance_form_controls.h"
#include "setup/setup_form_controls.h"
#include "test_app.h"

namespace uhm {
namespace {

// Lets a test check one part of a long text without fixing the rest of it. An empty part is found
// in any text.
bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Starts an app that writes to a fake history and makes it look as if a uRT with serial number
// 2345 were connected and sending. The tests then change the state by hand and advance the clocks
// themselves.
class ServiceHistoryEventsTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kUtcStart = 1'797'338'096'000;
  void SetUp() override {
    // The history is attached before start so that the app has it from its first event on. The
    // state is filled in last, after the port is open, because opening sets the link state itself.
    t.app->history = &history;
    t.start();
    t.openSensorLink();
    NavState& s = t.state();
    s.linkState = LinkState::Flowing;
    s.dataSource = DataSource::Urt;
    s.urtSerialNumber = 2345;
    // The device's pages 0-3 have come: its parameters are its own.
    s.dataPagesSeen = 0x0F;
    // The state holds whole numbers: latitude, slaving rate and heading offset in tenths, the bias
    // in hundredths. So 600 is 60.0 deg, 150 is 1.50 deg/hr and -25 is -2.5 deg.
    s.latitude = 600;
    s.userBias = 150;
    s.slavingRate = 300;
    s.urtNsgHeadingOffset = -25;
  }
  // One display tick at `ms` on both clocks (the wall clock from kUtcStart).
  void tickAt(std::int64_t ms) {
    t.clock.monotonicMs = ms;
    t.clock.utcMs = kUtcStart + ms;
    // Keeps the link from being declared lost during a test that feeds no data, so a loss happens
    // only where a test sets one.
    t.state().commsWatchdog = 0;
    t.ticks(kDisplayTimer, 1);
  }
  // One turn of the slow timer (its two phases) at `ms`: the device's reports are read then.
  void slowTickAt(std::int64_t ms) {
    t.clock.monotonicMs = ms;
    t.clock.utcMs = kUtcStart + ms;
    t.state().commsWatchdog = 0;
    // Two ticks, since the work is split over two phases and a single tick would run only one of
    // them.
    t.ticks(kSlowTimer, 2);
  }
  test::TestApp t;
  test::FakeServiceHistory history;
};

TEST_F(ServiceHistoryEventsTest, EachParameterSentFromItsFormIsWrittenWithTheValueItReplaced) {
  // One form in each row: the button that opens it, the control and position to set, the send
  // button, and the event expected. The position is in the control's own steps: -123 is -12.3 deg
  // of latitude, while a bias step is 0.1 deg/hr, so -3 is sent as -0.30.
  const struct {
    int opener;
    std::string_view form;
    int upDown;
    int position;
    int send;
    const char* details;
    const char* summary;
  } cases[] = {
      {SetLatitudeButton, kLatitudeForm, LatitudeUpDown, -123, SendLatitudeButton,
       R"({"parameter":"latitude","value":-12.3,"replaced":60.0,"unit":"deg","command":26})",
       "Sent latitude -12.3 deg (was 60.0 deg)"},
      {SetBiasButton, kBiasForm, UserBiasUpDown, -3, SendUserBiasButton,
       R"({"parameter":"userBias","value":-0.30,"replaced":1.50,"unit":"deg/hr","command":28})",
       "Sent user bias -0.30 deg/hr (was 1.50 deg/hr)"},
      {SlavingRateButton, kSlavingRateForm, SlavingRateUpDown, 455, SendSlavingRateButton,
       R"({"parameter":"slavingRate","value":45.5,"replaced":30.0,"unit":"deg/hr","command":33})",
       "Sent slaving rate 45.5 deg/hr (was 30.0 deg/hr)"},
      {UrtOffsetsButton, kOffsetsForm, NsgOffsetToSendUpDown, 40, SendNsgOffsetButton,
       R"({"parameter":"nsgHeadingOffset","value":4.0,"replaced":-2.5,"unit":"deg","command":19})",
       "Sent NSG heading offset 4.0 deg (was -2.5 deg)"},
  };
  // The buttons that open the four forms are on the setup form, so it has to be open first.
  t.kit.click(kMainForm, SetupButton);
  for (const auto& c : cases) {
    // Emptied for each row, so that a count of one proves this form wrote exactly one event.
    history.recorded.clear();
    t.kit.click(kSetupForm, c.opener);
    ASSERT_TRUE(t.kit.formExists(c.form)) << c.form;
    t.kit.change(c.form, c.upDown, c.position);
    t.kit.click(c.form, c.send);
    ASSERT_EQ(history.recorded.size(), 1u) << c.form;
    const auto& [device, event] = history.recorded.front();
    EXPECT_EQ(device.type, "uRT");
    EXPECT_EQ(device.serial, "2345");
    EXPECT_EQ(event.kind, "parameterSent");
    EXPECT_EQ(event.details, c.details);
    EXPECT_EQ(event.summary, c.summary);
    EXPECT_EQ(event.utcMilliseconds, t.clock.utcMs);
    // Closes the form before the next row opens its own.
    t.app->kit.unloadForm(c.form);
  }
}

TEST_F(ServiceHistoryEventsTest,
       AValueNeverReportedIsWrittenAsNotKnownAndAClosedPortWritesNothing) {
  NavState& s = t.state();
  // The state still holds a latitude of 600, but with no page seen it does not count as the
  // device's value, so the event says null rather than 60.0.
  s.dataPagesSeen = 0;
  s.latitudeToSend = 505;
  sendCommand(*t.app, Command::SetLatitude);
  ASSERT_EQ(history.recorded.size(), 1u);
  EXPECT_TRUE(has(history.recorded[0].second.details, R"("value":50.5,"replaced":null)"));
  EXPECT_EQ(history.recorded[0].second.summary, "Sent latitude 50.5 deg (was not known)");

  // A command that cannot go out must not be recorded as sent, so the count stays at the one event
  // from before.
  s.linkState = LinkState::Closed;
  sendCommand(*t.app, Command::SetLatitude);
  sendCommand(*t.app, Command::ResetUrt);
  EXPECT_EQ(history.recorded.size(), 1u);
}

TEST_F(ServiceHistoryEventsTest, ActionsAreWrittenByWhatTheyDoAndRequestsAreNot) {
  const struct {
    Command command;
    const char* kind;  // nullptr: nothing written
    const char* summary;
  } cases[] = {
      {Command::ClearBiasRecords, "factoryAction", "Bias records cleared"},
      {Command::ResetUrt, "factoryAction", "uRT reset"},
      {Command::StartBiasMeasurement, "biasMeasurement", "Bias measurement started"},
      {Command::CopyRamLutToFlash, "tableCopiedToFlash", "RAM table copied to flash"},
      {Command::EraseFlashLut, "tablesErased", "Flash and RAM tables erased"},
      {Command::RequestEepromSystem, nullptr, nullptr},
      {Command::PrecessClockwise, nullptr, nullptr},
      {Command::RequestExtendedPackets, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    history.recorded.clear();
    sendCommand(*t.app, c.command);
    // Requests and precession change nothing that is kept in the history, so the list must stay
    // empty. The command's number is printed because there is no event to name it by.
    if (c.kind == nullptr) {
      EXPECT_TRUE(history.recorded.empty()) << static_cast<int>(c.command);
      continue;
    }
    ASSERT_EQ(history.recorded.size(), 1u) << c.kind;
    EXPECT_EQ(history.recorded[0].second.kind, c.kind);
    EXPECT_EQ(history.recorded[0].second.summary, c.summary);
  }
}

// A set of parameters is written after it has stayed the same for 3000 ms. It is complete at 2000
// here, so 4900 is still too early and 5000 is in time.
TEST_F(ServiceHistoryEventsTest, TheParametersReadAreWrittenOnceTheyHoldAndAgainWhenTheyChange) {
  NavState& s = t.state();
  s.dataPagesSeen = 0x01;  // page 0 only so far: the latitude
  slowTickAt(1000);
  // The values themselves do not change here, only which of them are known; that alone makes a new
  // set and starts the wait again.
  s.dataPagesSeen = 0x0F;  // the rest come: a new set, which waits again
  slowTickAt(2000);
  slowTickAt(4900);
  EXPECT_TRUE(history.ofKind("parametersRead").empty());
  slowTickAt(5000);
  auto read = history.ofKind("parametersRead");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_TRUE(has(read[0].details, R"({"latitude":60.0,"biasSelection":0,"factoryBias":0.00,)"))
      << read[0].details;
  EXPECT_TRUE(has(read[0].details, R"("userBias":1.50,"slavingRate":30.0,)")) << read[0].details;
  EXPECT_TRUE(has(read[0].summary, "Parameters read: latitude 60.0 deg, ")) << read[0].summary;

  slowTickAt(20000);  // the same set is not news
  EXPECT_EQ(history.ofKind("parametersRead").size(), 1u);
  // A value that changes every second never settles; once it holds, it is written.
  for (int second = 0; second < 5; ++second) {
    // The last change, to 604, comes at 25000, so the set has held for 3100 ms at the next check.
    // The first pass repeats the 600 already written.
    s.latitude = static_cast<std::int16_t>(600 + second);
    slowTickAt(21000 + 1000 * second);
  }
  EXPECT_EQ(history.ofKind("parametersRead").size(), 1u);
  slowTickAt(28100);
  read = history.ofKind("parametersRead");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_TRUE(has(read[1].details, R"({"latitude":60.4,)")) << read[1].details;
}

// Behind a uBX the record pages are the uRT's or uMK's: what they report, and what is sent to
// change it, is filed under that unit, not the uBX; the uBX's own settings stay the uBX's.
TEST_F(ServiceHistoryEventsTest, BehindAUbxTheUnitsParametersAreFiledUnderThatUnit) {
  NavState& s = t.state();
  s.dataSource = DataSource::UbxFirstBoard;
  const struct {
    std::int32_t mode;
    const char* type;
    const char* serial;
  } cases[] = {
      {1, "uRT", "2345"}, {5, "uRT", "2345"}, {6, "uMK", "2345"}, {3, "uBX", ""}, {4, "uBX", ""},
  };
  std::int64_t ms = 1000;
  for (const auto& c : cases) {
    history.recorded.clear();
    s.ubxHeadingMode = c.mode;
    s.latitude = static_cast<std::int16_t>(s.latitude + 1);  // a new set each time
    slowTickAt(ms += 1000);
    slowTickAt(ms += 5000);
    ASSERT_EQ(history.ofKind("parametersRead").size(), 1u) << c.mode;
    EXPECT_EQ(history.recorded.back().first.type, c.type) << c.mode;
    EXPECT_EQ(history.recorded.back().first.serial, c.serial) << c.mode;
  }
  s.ubxHeadingMode = 1;
  history.recorded.clear();
  s.latitudeToSend = 505;
  sendCommand(*t.app, Command::SetLatitude);
  sendCommand(*t.app, Command::ResetUrt);
  sendCommand(*t.app, Command::ClearUbxHoursRun);
  s.ubxSerialToSend = 26;
  sendCommand(*t.app, Command::SetUbxSerialNumber);
  ASSERT_EQ(history.recorded.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(history.recorded[i].first.type, i < 2 ? "uRT" : "uBX")
        << history.recorded[i].second.summary;
  }
}

// A result is written only for a measurement this run has seen running. Status 1 and 2 write
// nothing, and the change to 4 ends it, stopped by movement.
TEST_F(ServiceHistoryEventsTest, ABiasMeasurementIsWrittenWhenItEndsWithWhatItMeasured) {
  NavState& s = t.state();
  BiasMeasurement& m = s.biasMeasurement;
  m.status = 3;  // stopped before this run saw it run: not this run's measurement
  slowTickAt(100);
  m.status = 1;
  slowTickAt(200);
  m.status = 2;
  slowTickAt(300);
  EXPECT_TRUE(history.ofKind("biasMeasurement").empty());
  m.status = 4;
  // The results are in place before the tick, because the event is put together from the state at
  // that moment. Biases and gradients are in hundredths: -37 is -0.37 and 150 is 1.50.
  m.elapsedMinutes = 95;
  m.averageBias = -37;
  m.movementPercent = 12;
  m.gradients = {1, -2, 3, -4, 5, 150};
  slowTickAt(400);
  // A second look at the same ended status must not write the result again.
  slowTickAt(500);
  const auto ended = history.ofKind("biasMeasurement");
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].details,
            R"({"stoppedBy":"movement","elapsedMinutes":95,"averageBias":-0.37,)"
            R"("gradients":[0.01,-0.02,0.03,-0.04,0.05,1.50],"movementPercent":12})");
  EXPECT_EQ(ended[0].summary, "Bias measured: -0.37 deg/hr over 95 min, stopped by movement");
}

TEST_F(ServiceHistoryEventsTest, ALinkSessionIsOneEventWithItsFramesErrorsAndLosses) {
  NavState& s = t.state();
  s.linkState = LinkState::Waiting;
  s.goodPacketCount = 10;
  s.badPacketCount = 2;  // before this session
  tickAt(1000);
  s.linkState = LinkState::Flowing;
  s.goodPacketCount = 15;
  s.badPacketCount = 3;
  s.frameArrivalMs = 1040;
  tickAt(1046);
  for (int loss = 0; loss < 2; ++loss) {
    s.linkState = LinkState::Lost;
    tickAt(5000 + 10000 * loss);
    s.linkState = LinkState::Flowing;
    s.goodPacketCount += 90;
    s.frameArrivalMs = 9000 + 10000 * loss;
    tickAt(9010 + 10000 * loss);
  }
  s.badPacketCount = 6;
  // Written at its start, brought up to date when it ends: one event.
  ASSERT_EQ(history.ofKind("linkSession").size(), 1u);
  EXPECT_EQ(history.ofKind("linkSession")[0].summary, "Link 0 s: 5 frames, 1 CRC error, 0 losses");
  closeSensorPort(*t.app);
  const auto sessions = history.ofKind("linkSession");
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].utcMilliseconds, kUtcStart + 1040);  // at its first frame
  // Its own key among every program's sessions: sixteen hex digits.
  const std::string key = test::FakeServiceHistory::sessionOf(sessions[0]);
  EXPECT_EQ(key.size(), 16u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(sessions[0].details, R"({"session":")" + key + R"(","firstFrameUtcMs":)" +
                                     std::to_string(kUtcStart + 1040) + R"(,"lastFrameUtcMs":)" +
                                     std::to_string(kUtcStart + 19000) +
                                     R"(,"frames":185,"crcErrors":4,"losses":2,"gaps":0})");
  EXPECT_EQ(sessions[0].summary, "Link 17 s: 185 frames, 4 CRC errors, 2 losses");
  EXPECT_EQ(history.recorded.back().first.serial, "2345");
  closeSensorPort(*t.app);  // nothing more to write
  EXPECT_EQ(history.ofKind("linkSession").size(), 1u);
}

// A gateway that runs for weeks, or loses its power, has its session in the history all the
// same: written at its start and brought up to date every five minutes, its counts never more
// than those minutes behind.
TEST_F(ServiceHistoryEventsTest, ASessionUnderWayIsInTheHistoryAndKeptUpToDate) {
  NavState& s = t.state();
  constexpr std::int64_t kMinute = 60'000;
  constexpr int kFramesAMinute = 20 * 60;
  for (std::int64_t minute = 0; minute <= 61; ++minute) {
    s.goodPacketCount = static_cast<std::int32_t>(minute * kFramesAMinute);
    s.frameArrivalMs = 1000 + minute * kMinute;
    tickAt(s.frameArrivalMs + 6);
    const auto sessions = history.ofKind("linkSession");
    ASSERT_EQ(sessions.size(), 1u) << "at minute " << minute;
    const std::string& details = sessions[0].details;
    const std::size_t at = details.find("\"frames\":");
    ASSERT_NE(at, std::string::npos) << details;
    const std::int64_t written = std::stoll(details.substr(at + 9));
    EXPECT_GE(written, (minute - 5) * kFramesAMinute) << "at minute " << minute;
    EXPECT_LE(written, minute * kFramesAMinute);
  }
  EXPECT_EQ(history.ofKind("linkSession")[0].summary.rfind("Link 1 h 00 min: ", 0), 0u)
      << history.ofKind("linkSession")[0].summary;
}

// Silences too short for the link to be lost (a second in every two) are counted as gaps: a
// session that was half silent does not read as a clean one.
TEST_F(ServiceHistoryEventsTest, ShortSilencesAreCountedAsGaps) {
  NavState& s = t.state();
  for (std::int64_t ms = 1000; ms <= 11'000; ms += 50) {
    const bool silent = (ms / 1000) % 2 == 0;  // five: 2-3 s, 4-5 s, ... 10-11 s
    if (!silent) {
      ++s.goodPacketCount;
      s.frameArrivalMs = ms;
    }
    tickAt(ms + 6);
  }
  closeSensorPort(*t.app);
  const auto sessions = history.ofKind("linkSession");
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_NE(sessions[0].details.find(R"("losses":0,"gaps":5})"), std::string::npos)
      << sessions[0].details;
  EXPECT_NE(sessions[0].summary.find(", 0 losses, 5 gaps in the frames"), std::string::npos)
      << sessions[0].summary;
}

TEST_F(ServiceHistoryEventsTest, AnotherDeviceOnThePortEndsTheSessionOfTheOneBefore) {
  NavState& s = t.state();
  tickAt(1000);
  s.dataSource = DataSource::Uhm;
  s.uhmSerialNumber = 77;
  tickAt(2000);
  // The uRT's session ended and the uHM's begun, each under its own device.
  const auto sessionDevices = [&] {
    std::vector<std::string> devices;
    for (const auto& [device, event] : history.recorded) {
      if (event.kind == "linkSession") devices.push_back(device.type + " " + device.serial);
    }
    return devices;
  };
  EXPECT_EQ(sessionDevices(), (std::vector<std::string>{"uRT 2345", "uHM 77"}));
  closeSensorPort(*t.app);
  EXPECT_EQ(sessionDevices(), (std::vector<std::string>{"uRT 2345", "uHM 77"}));
}

TEST_F(ServiceHistoryEventsTest, AHistoryThatCannotBeWrittenIsSaidOnceAndTheRunGoesOn) {
  history.failWith = "disk I/O error";
  for (int i = 0; i < 3; ++i)
    sendCommand(*t.app, Command::ClearBiasRecords);
  // The command goes to the port whether or not its event can be stored.
  EXPECT_EQ(t.ports.sensor().writes.size(), 3u);  // the commands went all the same
  int said = 0;
  for (const std::string& line : t.statusLines())
    said += has(line, "Service history not written: disk I/O error") ? 1 : 0;
  // Three writes failed with the same error, and the status list mentions it once, so a lasting
  // fault does not flood the list.
  EXPECT_EQ(said, 1);
}

TEST(ServiceHistoryNoticeTest, AHistoryMissingAtTheStartIsSaidInTheStatusList) {
  test::TestApp t;
  // Set before start, because start-up is what puts it in the status list.
  t.app->historyNotice = "Service history off for this run: /x/History/service.sqlite: denied";
  t.start();
  bool said = false;
  for (const std::string& line : t.statusLines())
    said = said || has(line, t.app->historyNotice);
  EXPECT_TRUE(said);
}

TEST(SessionLengthTextTest, SecondsMinutesAndHours) {
  // A negative length counts as zero and part seconds are dropped, so 59999 is 59 s. 725000 is 12
  // minutes and 5 seconds, with the smaller unit padded to two digits. From an hour up the seconds
  // are left out: 7380000 is 123 minutes, or 2 h 03 min.
  const struct {
    std::int64_t ms;
    const char* text;
  } cases[] = {{-5, "0 s"},
               {59999, "59 s"},
               {60000, "1 min 00 s"},
               {725000, "12 min 05 s"},
               {3599999, "59 min 59 s"},
               {7380000, "2 h 03 min"}};
  for (const auto& c : cases)
    EXPECT_EQ(sessionLengthText(c.ms), c.text) << c.ms;
}

}  // namespace
}  // namespace uhm
