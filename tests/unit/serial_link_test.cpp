#include "link/serial_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/startup.h"
#include "core/form_names.h"
#include "core/panel_lamps.h"
#include "display/main_window_controls.h"
#include "file_contents.h"
#include "formats/settings_record.h"
#include "frames.h"
#include "platform/port_names.h"
#include "setup/port_changes.h"
#include "setup/settings_file.h"
#include "setup/setup_form_controls.h"
#include "state_dump.h"
#include "test_app.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh app whose files live in a throwaway folder, so the settings and port map
// written by one test cannot reach the next.
class SerialLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes that run at the same time out of each other's
    // folder. Tests within one process share the name, which works because TearDown removes the
    // folder after each.
    home = fs::temp_directory_path() / ("uhmnav-link-" + std::to_string(::getpid()));
    // The paths must point here before a test stores settings or starts the app, as both start-up
    // and later port changes write files.
    t.app->paths = Paths::under(home, home);
  }
  void TearDown() override { fs::remove_all(home); }

  std::vector<std::string> lines() { return t.statusLines(); }
  // The lines after the settings line.
  std::vector<std::string> linesAfterSettings() {
    const auto all = lines();
    // Needs at least one status line: with an empty list, begin() + 1 would be out of range. The
    // tests call this after start, when the settings line is there.
    return {all.begin() + 1, all.end()};
  }
  // The System Setup form with its two port lists, for the port-change questions.
  void openSetupForm() {
    // The form comes first because the controls are added to it by name. The position and size of
    // the controls play no part in the tests, so they get token values.
    t.kit.createForm({kSetupForm, "System Setup", kMainForm, 704, 608, ""});
    t.kit.addControl(kSetupForm, controlAt(SensorPortChoice, ControlKind::DropDown, 0, 0, 10, 10));
    t.kit.addControl(kSetupForm, controlAt(OutputPortChoice, ControlKind::DropDown, 0, 0, 10, 10));
    // What the link and the alarms show on the form while it is open.
    for (const int lamp : {UhmWaterAlarmLamp, SecondWaterAlarmLamp, PitchAlarmLamp, RollAlarmLamp,
                           TemperatureAlarmLamp, OutputPortLamp, OutputActiveLamp}) {
      t.kit.addControl(kSetupForm, controlAt(lamp, ControlKind::Picture, 0, 0, 11, 11));
    }
    t.kit.addControl(kSetupForm, controlAt(AcceptAllButton, ControlKind::Button, 0, 0, 10, 10));
    t.kit.addControl(kSetupForm, controlAt(OutputLiveText, ControlKind::Label, 0, 0, 10, 10));
  }

  fs::path home;
  test::TestApp t;
};

TEST_F(SerialLinkTest, StartUpOpensTheSensorPortAndSaysSo) {
  t.app->settings.sensorPort = 4;
  t.storeSettings();
  t.start();
  // An opened port is only Waiting; the link becomes Flowing when data arrives, as the test with
  // the feed during the question shows.
  EXPECT_EQ(t.state().linkState, LinkState::Waiting);
  EXPECT_EQ(linesAfterSettings(),
            (std::vector<std::string>{"12:34:56 COM4 opened OK.", "Baud-rate set to 19200,n,8,1",
                                      "12:34:56 Waiting for first data..."}));
  const test::FakePort& port = t.ports.sensor();
  // With no entry in the port map, COMn stands for /dev/ttyS(n-1), so COM4 gives ttyS3.
  EXPECT_EQ(port.device, "/dev/ttyS3");
  EXPECT_EQ(port.line.baud, 19200);
  EXPECT_EQ(port.line.dataBits, 8);
  EXPECT_EQ(port.line.parity, Parity::None);
  EXPECT_EQ(port.line.stopBits, 1);
  // Opening waits once, for 250. Later tests compare the whole list of waits, so an added or
  // dropped wait shows up there too.
  EXPECT_EQ(port.waits, std::vector<int>{250});
  EXPECT_TRUE(t.kit.boxes.empty());
  // Start-up leaves a port map file behind when there was none, ready for the user to edit.
  EXPECT_TRUE(fs::exists(home / "Configs" / "serialports.cfg"));
}

TEST_F(SerialLinkTest, StartUpNamesAPortMapLineOutsideTheTenPorts) {
  // The folder has to be made by hand because the stream below does not create missing folders,
  // and the map has to exist before start reads it.
  fs::create_directories(home / "Configs");
  std::ofstream(home / "Configs" / "serialports.cfg") << "COM11=/dev/ttyUSB0\n";
  t.app->settings.sensorPort = 4;
  t.storeSettings();
  t.start();
  const auto all = lines();
  // Searched for rather than compared by position: the test cares that the line is said, not where
  // it falls among the start-up lines.
  EXPECT_NE(std::find(all.begin(), all.end(),
                      "12:34:56 serialports.cfg line 1: COM11 is not one of COM1 to COM10; the "
                      "line is ignored"),
            all.end());
}

TEST_F(SerialLinkTest, RateIndexOutsideTheTableOpensAt19200WithoutARateLine) {
  // The sensor rate index runs from 0 to 3. With 7 the port still opens, at the fallback rate, but
  // the "Baud-rate set" line is left out, so two lines remain where a valid index gives three.
  t.app->settings.sensorBaud = 7;
  t.storeSettings();
  t.start();
  EXPECT_EQ(t.ports.sensor().line.baud, 19200);
  EXPECT_EQ(linesAfterSettings(), (std::vector<std::string>{"12:34:56 COM1 opened OK.",
                                                            "12:34:56 Waiting for first data..."}));
}

TEST_F(SerialLinkTest, RateLinesFollowTheRateIndex) {
  // Index 2 is not in this table; the 19200 line is checked by the first start-up test.
  const std::vector<std::pair<int, std::string>> table = {{0, "Baud-rate set to 4800,n,8,1"},
                                                          {1, "Baud-rate set to 9600,n,8,1"},
                                                          {3, "Baud-rate set to 38400,n,8,1"}};
  for (const auto& [index, line] : table) {
    // Start-up reads the rate once, so each index needs an app of its own. They share the
    // fixture's folder, and each stores its settings before it starts.
    test::TestApp other;
    other.app->paths = Paths::under(home, home);
    other.app->settings.sensorBaud = index;
    other.storeSettings();
    other.start();
    EXPECT_EQ(other.statusLines()[2], line);
  }
}

TEST_F(SerialLinkTest, SensorPortThatCannotBeOpenedIsReportedOnce) {
  // COM11 lies beyond the ten ports and so has no device name, which makes the open fail without
  // any help from the fake port.
  t.app->settings.sensorPort = 11;
  t.storeSettings();
  t.start();
  EXPECT_EQ(t.state().linkState, LinkState::OpenFailed);
  EXPECT_EQ(linesAfterSettings(), std::vector<std::string>{"12:34:56 COM11 open Failed!"});
  // ASSERT rather than EXPECT, since the next lines index the box and would read past the end of
  // an empty list.
  ASSERT_EQ(t.kit.boxes.size(), 1u);
  EXPECT_EQ(t.kit.boxes[0].title, "COM port open failed!");
  EXPECT_EQ(t.kit.boxes[0].text,
            "{!}Attempted to open serial port COM11 but this port could not be opened!||The port "
            "may not exist, or may already be open or in use by another application.||Go to "
            "Setup and try changing to a different port.");
  // The watchdog still trips, silently; nothing retries the open.
  t.ticks(3, 100);
  // 100 ticks are more than twice the 41 after which other tests see a flowing link declared lost,
  // so a repeated box would have appeared by now.
  EXPECT_EQ(t.kit.boxes.size(), 1u);
  // Still the settings line and the failure line: a link that never opened does not report lost
  // comms.
  EXPECT_EQ(lines().size(), 2u);
  // The count covers attempts, failed ones included, so 0 means the fake port was never asked to
  // open at all.
  EXPECT_EQ(t.ports.sensor().opens, 0);
}

// A device the user may not open is said to be so, with what to do about it. (The superuser
// may open anything, so only an ordinary user can see it.)
TEST_F(SerialLinkTest, APortWithoutPermissionSaysWhatToDo) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser is never refused a device";
  fs::create_directories(home / "Configs");
  const fs::path device = home / "ttyUSB0";
  std::ofstream(device) << "";
  fs::permissions(device, fs::perms::none);
  std::ofstream(home / "Configs" / "serialports.cfg") << "COM1=" << device.string() << "\n";
  t.app->settings.sensorPort = 1;
  t.storeSettings();
  t.ports.sensor().failNextOpen = true;  // as the driver refuses it
  t.start();
  EXPECT_EQ(linesAfterSettings(),
            (std::vector<std::string>{"12:34:56 COM1 " + device.string() +
                                          ": no permission: add yourself to the dialout group",
                                      "12:34:56 COM1 open Failed!"}));
  // The box keeps its own advice and says after it why another port would not help.
  ASSERT_FALSE(t.kit.boxes.empty());
  const std::string& box = t.kit.boxes.back().text;
  EXPECT_NE(box.find("||Go to Setup and try changing to a different port.||" + device.string() +
                     " may not be opened by this user: add yourself to the dialout group"),
            std::string::npos)
      << box;
  EXPECT_FALSE(lacksPortPermission((home / "no-such-device").string()));
}

TEST_F(SerialLinkTest, OutputAutoStart) {
  t.app->settings.outputAutoStart = 1;
  t.app->settings.outputPort = 3;
  t.app->settings.outputBaud = 5;
  t.app->settings.outputLineFormat = 1;
  t.storeSettings();
  t.start();
  EXPECT_EQ(t.state().outputPortState, PortState::Open);
  EXPECT_TRUE(t.state().outputActive);
  const std::vector<std::string> said = lines();
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[said.size() - 2], "12:34:56 COM3 opened OK for TPO");
  EXPECT_EQ(said.back(), "12:34:56 Telegrams NMEA $HEHDT at 10 Hz to COM3 (115200, O, 8, 2)");
  EXPECT_EQ(test::lampPictureName(lampColour(t.state(), Lamp::Output)), "%GRNLED");
  const test::FakePort& port = t.ports.output();
  EXPECT_EQ(port.device, "/dev/ttyS2");
  EXPECT_EQ(port.line.baud, 115200);
  EXPECT_EQ(port.line.dataBits, 8);
  EXPECT_EQ(port.line.parity, Parity::Odd);
  EXPECT_EQ(port.line.stopBits, 2);
  EXPECT_EQ(t.ports.sensor().waits, std::vector<int>{250});  // the output port does not
  EXPECT_EQ(port.waits, std::vector<int>{250});              // touch the sensor watchdog
}

TEST_F(SerialLinkTest, OutputAutoStartFailure) {
  t.app->settings.outputAutoStart = 1;
  // Set before start, because the automatic open happens inside it. The sensor port is another
  // fake and still opens.
  t.ports.output().failNextOpen = true;
  t.storeSettings();
  t.start();
  EXPECT_EQ(t.state().outputPortState, PortState::OpenFailed);
  EXPECT_FALSE(t.state().outputActive);
  EXPECT_EQ(lines().back(), "12:34:56 COM3 open Failed!");
  EXPECT_EQ(test::lampPictureName(lampColour(t.state(), Lamp::Output)), "%GRYLED");
  ASSERT_EQ(t.kit.boxes.size(), 1u);
  EXPECT_EQ(t.kit.boxes[0].title, "TPO COM port open failed!");
  // 45 characters reach just past the port's name. At start-up the text says "TPO serial port";
  // after a port change it says "serial port", as the output port change test checks.
  EXPECT_EQ(t.kit.boxes[0].text.substr(0, 45), "{!}Attempted to open TPO serial port COM3 but");
  EXPECT_NE(t.kit.boxes[0].text.find("||Try changing to a different port."), std::string::npos);
}

TEST_F(SerialLinkTest, NoAutoStartNoOutputLine) {
  t.storeSettings();
  t.start();
  // The settings line, the sensor port's opening, its rate and the wait for data; an output line
  // would make five.
  EXPECT_EQ(lines().size(), 4u);
  EXPECT_FALSE(t.ports.output().open);
  EXPECT_EQ(t.state().outputPortState, PortState::Closed);
}

TEST_F(SerialLinkTest, OutputLineFormats) {
  const auto n81 = outputLineFormat(0);
  const auto o82 = outputLineFormat(1);
  const auto e71 = outputLineFormat(2);
  // The lookup gives an empty result for an unknown index, so all three must hold a value before
  // they are dereferenced below.
  ASSERT_TRUE(n81 && o82 && e71);
  EXPECT_EQ(n81->dataBits, 8);
  EXPECT_EQ(n81->parity, Parity::None);
  EXPECT_EQ(o82->dataBits, 8);
  EXPECT_EQ(o82->parity, Parity::Odd);
  EXPECT_EQ(o82->stopBits, 2);
  EXPECT_EQ(e71->dataBits, 7);
  EXPECT_EQ(e71->parity, Parity::Even);
  EXPECT_EQ(e71->stopBits, 1);
  // Formats run from 0 to 2. Unlike a rate, an unknown format has no fallback and the caller has
  // to deal with the empty result.
  EXPECT_FALSE(outputLineFormat(3));
  // The output table reaches index 5 and the sensor table index 3, so index 4 is 57600 for one and
  // the 19200 fallback for the other.
  EXPECT_EQ(outputBaudRate(4), 57600);
  EXPECT_EQ(outputBaudRate(6), 19200);
  EXPECT_EQ(sensorBaudRate(4), 19200);
  EXPECT_EQ(sensorBaudRate(-1), 19200);
}

TEST_F(SerialLinkTest, SensorRateChange) {
  t.storeSettings();
  t.start();
  // Any value but zero will do: it makes the reset to 0 checked below visible. Without that reset,
  // silence counted at the old rate would count against the new one.
  t.state().commsWatchdog = 30;
  setSensorBaud(*t.app, 3);
  EXPECT_EQ(t.app->settings.sensorBaud, 3);
  EXPECT_EQ(t.ports.sensor().line.baud, 38400);
  // A rate change waits 50, less than the 250 of a full open.
  EXPECT_EQ(t.ports.sensor().waits.back(), 50);
  EXPECT_EQ(t.state().commsWatchdog, 0);
  EXPECT_EQ(lines().back(), "12:34:56 baud changed to 38k4");

  // An unchanged index and one out of range are both dropped before anything is stored or said, so
  // the line count and the setting stay as they were.
  const std::size_t count = lines().size();
  setSensorBaud(*t.app, 3);  // unchanged
  setSensorBaud(*t.app, 4);  // outside 0-3
  EXPECT_EQ(lines().size(), count);
  EXPECT_EQ(t.app->settings.sensorBaud, 3);
}

TEST_F(SerialLinkTest, SensorRateChangeWithTheLinkClosedOnlyStoresIt) {
  // Port 0 means no sensor port, so start-up leaves the link closed and there is nothing to apply
  // a new rate to.
  t.app->settings.sensorPort = 0;
  t.storeSettings();
  t.start();
  const std::size_t count = lines().size();
  setSensorBaud(*t.app, 0);
  EXPECT_EQ(t.app->settings.sensorBaud, 0);
  EXPECT_EQ(lines().size(), count);
}

TEST_F(SerialLinkTest, OutputRateLines) {
  t.app->settings.outputAutoStart = 1;
  t.storeSettings();
  t.start();
  const std::vector<std::pair<int, std::string>> table = {
      {0, " TPO baud changed to 48k"},   {2, " TPO baud changed to 19k2"},
      {3, " TPO baud changed to 38k4"},  {4, " TPO baud changed to 57k6"},
      {5, " TPO baud changed to 115k2"}, {1, " TPO baud changed to 96k"}};
  // The strings begin with the blank that follows the time, so they join straight on to it. The
  // port's rate is compared with the lookup function, which ties the text, the index and the rate
  // together.
  for (const auto& [index, line] : table) {
    setOutputBaud(*t.app, index);
    EXPECT_EQ(lines().back(), "12:34:56" + line);
    EXPECT_EQ(t.ports.output().line.baud, outputBaudRate(index));
  }
}

TEST_F(SerialLinkTest, LineFormatChangeAppliesToAnOpenOutputPort) {
  t.app->settings.outputAutoStart = 1;
  // A rate other than the fallback, so that a format change that also reset the rate would be
  // noticed.
  t.app->settings.outputBaud = 3;
  t.storeSettings();
  t.start();
  setOutputLineFormat(*t.app, 2);
  EXPECT_EQ(t.ports.output().line.dataBits, 7);
  EXPECT_EQ(t.ports.output().line.parity, Parity::Even);
  EXPECT_EQ(t.ports.output().line.baud, 38400);  // the rate stays
}

TEST_F(SerialLinkTest, SensorPortChangeAnsweredNoRestoresTheList) {
  t.storeSettings();
  t.start();
  openSetupForm();
  // The question is asked and answered inside the call below, so the answer has to be waiting in
  // the queue already.
  t.kit.boxAnswers.push_back(BoxAnswer::No);
  changeSensorPort(*t.app, 5);
  ASSERT_EQ(t.kit.boxes.size(), 1u);
  EXPECT_EQ(t.kit.boxes[0].form, "NAVSETUP");
  EXPECT_EQ(t.kit.boxes[0].title, "COM port change");
  EXPECT_EQ(t.kit.boxes[0].text,
            "{!}   Click 'Yes' to change the COM port from COM1 to COM5   ||   Click 'No' to "
            "cancel the change.   ");
  EXPECT_EQ(t.kit.boxes[0].buttons, BoxButtons::YesNo);
  // By now the user has picked COM5 in the list, so a refusal must put the old choice back. The
  // list counts from 0, so COM1 is entry 0.
  EXPECT_EQ(t.kit.selection(kSetupForm, SensorPortChoice), 0);
  EXPECT_EQ(t.app->settings.sensorPort, 1);
  EXPECT_TRUE(t.ports.sensor().open);
  // The question comes before any work on the port: a No leaves the link running without a break.
  EXPECT_EQ(t.ports.sensor().closes, 0);
}

TEST_F(SerialLinkTest, SensorPortChangeAnsweredYesMovesTheLink) {
  t.storeSettings();
  t.start();
  openSetupForm();
  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  changeSensorPort(*t.app, 5);
  EXPECT_EQ(t.app->settings.sensorPort, 5);
  EXPECT_EQ(t.ports.sensor().closes, 1);
  // The first 250 is from start-up. The move adds 1000 and then the new port's own 250.
  EXPECT_EQ(t.ports.sensor().waits, (std::vector<int>{250, 1000, 250}));
  EXPECT_EQ(t.ports.sensor().device, "/dev/ttyS4");
  EXPECT_EQ(t.state().linkState, LinkState::Waiting);

  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  // There is no device for COM12, but the old port has already been given up, so the link ends in
  // OpenFailed rather than back on COM5.
  changeSensorPort(*t.app, 12);  // cannot be opened
  EXPECT_EQ(t.state().linkState, LinkState::OpenFailed);
  // Two questions and one failure box. The failure box belongs to the setup form, since that is
  // where the user is working.
  ASSERT_EQ(t.kit.boxes.size(), 3u);
  EXPECT_EQ(t.kit.boxes[2].title, "COM port open failed!");
  EXPECT_EQ(t.kit.boxes[2].form, "NAVSETUP");

  // No question is asked because 12 is already the stored port: a failed open does not bring back
  // the number before it.
  changeSensorPort(*t.app, 12);  // the same port: nothing at all
  EXPECT_EQ(t.kit.boxes.size(), 3u);
}

// The device on the new port is not the one that was on the old: nothing it said is published
// or shown as the new one's until the new one says it.
TEST_F(SerialLinkTest, ASensorPortChangeForgetsWhatTheLastSensorSaid) {
  t.storeSettings();
  t.start();
  openSetupForm();
  // The state is written directly instead of being built up from frames. Each value differs from
  // the one expected afterwards, so a field that is not cleared fails the test.
  t.state().linkState = LinkState::Flowing;
  t.state().dataSource = DataSource::Urt;
  t.state().headingState = HeadingState::Magnetic;
  t.state().givenValues = 0xFF;
  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  changeSensorPort(*t.app, 5);
  EXPECT_EQ(t.state().linkState, LinkState::Waiting);
  EXPECT_EQ(t.state().givenValues, 0);
  EXPECT_EQ(t.state().dataSource, DataSource::None);
  EXPECT_EQ(t.state().headingState, HeadingState::None);
}

// The timers run while the confirmation is open: here the sensor sends, then falls silent
// and the link is declared lost, all before the user answers. The change then works from the
// state as it is after the box, not as it was before it.
TEST_F(SerialLinkTest, SensorPortChangeReadsTheLinkAgainAfterItsQuestion) {
  t.storeSettings();
  t.start();
  openSetupForm();
  // The kit runs this while the box is open, which stands in for the timers that go on firing
  // under a real modal box. It must be set before the change asks its question.
  t.kit.whileModal = [&] {
    t.ports.feedSensor(test::makeFrame(0xA0, {0x10, 0x27}));
    // Fed bytes only count once the receive timer has fired; until then the link is still Waiting.
    t.ticks(kReceiveTimer, 1);
    EXPECT_EQ(t.state().linkState, LinkState::Flowing);
    t.ticks(kDisplayTimer, 41);  // silent: lost
    EXPECT_EQ(t.state().linkState, LinkState::Lost);
  };
  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  changeSensorPort(*t.app, 5);
  EXPECT_EQ(t.ports.sensor().closes, 1);  // the lost link's port was still open: closed first
  EXPECT_EQ(t.ports.sensor().device, "/dev/ttyS4");
  EXPECT_EQ(t.state().linkState, LinkState::Waiting);
  // The packet received during the question is still counted: the change forgets what the sensor
  // said, not how many packets came.
  EXPECT_EQ(t.state().goodPacketCount, 1);
  const auto all = lines();
  EXPECT_NE(std::find(all.begin(), all.end(), "12:34:56 Comms from remote lost!"), all.end());
}

// A device server's port that connects again and brings frames in the same moment: the
// connection is said before the link's recovery it made.
TEST_F(SerialLinkTest, APortsConnectionIsSaidBeforeTheRecoveryItBrings) {
  t.storeSettings();
  t.start();
  t.ports.feedSensor(test::makeFrame(0xA0, {0x10, 0x27}));
  t.ticks(kReceiveTimer, 1);
  t.ticks(kDisplayTimer, 41);  // silent: lost
  ASSERT_EQ(t.state().linkState, LinkState::Lost);
  t.ports.sensor().notices.push_back("tcp://10.1.1.5:4001: connected again");
  t.ports.feedSensor(test::makeFrame(0xA0, {0x10, 0x27}));
  t.ticks(kReceiveTimer, 1);
  t.ticks(kDisplayTimer, 1);
  const auto all = lines();
  const auto connected =
      std::find(all.begin(), all.end(), "12:34:56 COM1 tcp://10.1.1.5:4001: connected again");
  const auto recovered = std::find(all.begin(), all.end(), "12:34:56 uHM comms recovered");
  ASSERT_NE(connected, all.end());
  ASSERT_NE(recovered, all.end());
  EXPECT_LT(connected, recovered);
}

TEST_F(SerialLinkTest, OutputPortChange) {
  t.storeSettings();
  t.start();
  openSetupForm();
  t.kit.boxAnswers.push_back(BoxAnswer::No);
  // The output port was never started here, and the question is asked all the same. Refusing it
  // puts the list back to entry 2, which is COM3.
  changeOutputPort(*t.app, 6);
  EXPECT_EQ(t.kit.boxes[0].title, "Third Party Output COM port change");
  EXPECT_EQ(t.kit.boxes[0].text,
            "{!}   Click 'Yes' to change the TPO COM port|from COM3 to COM6   ||   Click 'No' "
            "to cancel the change.   ");
  EXPECT_EQ(t.kit.selection(kSetupForm, OutputPortChoice), 2);

  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  // Fails the next open only, which is why the change to COM7 further down succeeds without
  // clearing the flag.
  t.ports.output().failNextOpen = true;
  changeOutputPort(*t.app, 6);
  EXPECT_EQ(t.state().outputPortState, PortState::OpenFailed);
  EXPECT_FALSE(t.state().outputActive);
  // The refused question, the accepted one and the failure, in that order.
  ASSERT_EQ(t.kit.boxes.size(), 3u);
  EXPECT_EQ(t.kit.boxes[2].title, "TPO COM port open failed!");
  EXPECT_EQ(t.kit.boxes[2].text.substr(0, 41), "{!}Attempted to open serial port COM6 but");

  // The failed COM6 does not block a further change: once another port opens, the state goes from
  // OpenFailed to Open.
  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  changeOutputPort(*t.app, 7);
  EXPECT_EQ(t.state().outputPortState, PortState::Open);
  EXPECT_EQ(t.ports.output().device, "/dev/ttyS6");
}

// Every change of a port, rate or line format made on an open port is in the settings file
// at once, so it survives a crash as well as a restart.
TEST_F(SerialLinkTest, PortChangesOnOpenPortsAreSavedAtOnce) {
  // One change to try: the call that makes it, the setting it should alter and the value expected
  // in the file. The name labels a failure.
  struct Case {
    const char* change;
    std::function<void(App&)> act;
    std::function<std::int32_t(const NavSettings&)> field;
    std::int32_t stored;
  };
  const std::vector<Case> cases = {
      {"sensor rate", [](App& app) { setSensorBaud(app, 0); },
       [](const NavSettings& n) { return n.sensorBaud; }, 0},
      {"output rate", [](App& app) { setOutputBaud(app, 5); },
       [](const NavSettings& n) { return n.outputBaud; }, 5},
      {"output line format", [](App& app) { setOutputLineFormat(app, 2); },
       [](const NavSettings& n) { return n.outputLineFormat; }, 2},
      {"sensor port", [](App& app) { changeSensorPort(app, 5); },
       [](const NavSettings& n) { return n.sensorPort; }, 5},
      {"output port", [](App& app) { changeOutputPort(app, 8); },
       [](const NavSettings& n) { return n.outputPort; }, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    test::TestApp run;
    run.app->paths = Paths::under(home, home);
    // Without this the output port would stay closed, and the output cases would not be changes on
    // an open port. The two asserts after start check that both ports really are open.
    run.app->settings.outputAutoStart = 1;
    run.storeSettings();
    run.start();
    ASSERT_EQ(run.state().linkState, LinkState::Waiting);
    ASSERT_EQ(run.state().outputPortState, PortState::Open);
    run.kit.createForm({kSetupForm, "System Setup", kMainForm, 704, 608, ""});
    // Only the two port changes ask a question; the other cases leave this answer unused.
    run.kit.boxAnswers.push_back(BoxAnswer::Yes);
    c.act(*run.app);
    // Read from the disk, not from the app's settings in memory, which would hold the new value
    // even if nothing had been saved.
    const std::string bytes = test::fileContents(settingsFilePath(*run.app));
    // The record has a fixed size, so a longer file would make the copy below run past its end.
    ASSERT_EQ(bytes.size(), kSettingsRecordBytes);
    SettingsRecord record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    EXPECT_TRUE(settingsCrcMatches(record));
    EXPECT_EQ(c.field(decodeSettings(record)), c.stored);
  }
}

// The demo's simulated sensor stands in for every sensor-port open, a later port change too;
// the status list keeps the port's name and the trace says where the bytes come from.
TEST_F(SerialLinkTest, SimulatedSensorTakesEveryOpenAndTheTraceSaysSo) {
  // Has to be set before start, because the first open already uses it in place of the port map.
  t.app->sensorDeviceOverride = "/dev/pts/77";
  t.storeSettings();
  t.start();
  EXPECT_EQ(t.ports.sensor().device, "/dev/pts/77");
  EXPECT_EQ(lines()[1], "12:34:56 COM1 opened OK.");
  t.kit.createForm({kSetupForm, "System Setup", kMainForm, 704, 608, ""});
  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  // Neither the new number nor the map entry for COM4 matters: the override wins, while the trace
  // still names the port that was asked for.
  changeSensorPort(*t.app, 4);
  EXPECT_EQ(t.ports.sensor().device, "/dev/pts/77");
  const auto traced = [&](const std::string& line) {
    return std::find(t.kit.traces.begin(), t.kit.traces.end(), line) != t.kit.traces.end();
  };
  EXPECT_TRUE(traced("COM1 is the simulated sensor at /dev/pts/77 for this run"));
  EXPECT_TRUE(traced("COM4 is the simulated sensor at /dev/pts/77 for this run"));
}

TEST_F(SerialLinkTest, CalibrationPortReadsAt19200) {
  // Settings for 115200 baud with 7 data bits and even parity, all different from what calibration
  // uses, show that the output settings are ignored.
  t.app->settings.outputBaud = 5;
  t.app->settings.outputLineFormat = 2;
  t.storeSettings();
  t.start();
  ASSERT_TRUE(openCalibrationPort(*t.app));
  EXPECT_EQ(t.ports.output().line.baud, 19200);
  EXPECT_EQ(t.ports.output().line.dataBits, 8);
  EXPECT_EQ(t.ports.output().line.parity, Parity::None);
  closeOutputPort(*t.app);
  EXPECT_FALSE(t.ports.output().open);
  // One wait for the open and one for the close; with no automatic start the port had not been
  // used before.
  EXPECT_EQ(t.ports.output().waits, (std::vector<int>{250, 250}));

  t.ports.output().failNextOpen = true;
  // The failure comes back as the return value, and the box is shown by a separate call that is
  // told which form it belongs to.
  EXPECT_FALSE(openCalibrationPort(*t.app));
  showCalibrationPortFailure(*t.app, kMainForm);
  EXPECT_EQ(t.kit.boxes.back().title, "Calibration COM port open failed!");
  EXPECT_EQ(t.kit.boxes.back().text,
            "{!}Attempted to open uRT/uMK CAL serial port COM3 but this port could not be "
            "opened!||The port may not exist, or may already be open or in use by another "
            "application.||Try changing to a different port (change the Third Party Serial "
            "Port).");
}

TEST_F(SerialLinkTest, UnpluggedAdapterIsReopenedByTheReacquireCycle) {
  t.storeSettings();
  t.start();
  NavState& s = t.state();
  // Losing the link is only declared from a link that was flowing, so the test puts it in that
  // state first.
  s.linkState = LinkState::Flowing;
  t.ports.sensor().unplugged = true;
  t.ticks(3, 41);  // lost: one reopen attempt fails quietly
  EXPECT_EQ(s.linkState, LinkState::Lost);
  EXPECT_EQ(lines().back(), "12:34:56 Comms from remote lost!");
  // One open at start-up and one failed attempt when the link is lost. Each further 41 silent
  // ticks make another attempt as long as the port is not open.
  EXPECT_EQ(t.ports.sensor().opens, 2);
  EXPECT_TRUE(t.kit.boxes.empty());
  t.ticks(3, 41);
  EXPECT_EQ(t.ports.sensor().opens, 3);
  EXPECT_EQ(lines().back(), "12:34:56 Trying to reacquire comms...");

  t.ports.sensor().unplugged = false;  // plugged back in
  // The next cycle finds the device again, the fourth attempt in all. After that the port is open
  // and the count stops at 4.
  t.ticks(3, 41);
  EXPECT_TRUE(t.ports.sensor().open);
  EXPECT_EQ(t.ports.sensor().opens, 4);
  t.ticks(3, 41);
  EXPECT_EQ(t.ports.sensor().opens, 4);  // an open port is left alone
  EXPECT_TRUE(t.kit.boxes.empty());
}

TEST_F(SerialLinkTest, SilentButPresentDeviceIsNotReopened) {
  t.storeSettings();
  t.start();
  t.state().linkState = LinkState::Flowing;
  // Three full cycles of silence. The port itself never closed, so the first open remains the only
  // one: silence alone does not cause a reopen.
  t.ticks(3, 41 * 3);
  EXPECT_EQ(t.ports.sensor().opens, 1);
}

// Works on the map functions directly, with a folder of its own and no app. The steps build on
// each other, because later checks read the file that earlier ones wrote.
TEST(PortNamesTest, MapFileNamesTheDevices) {
  const fs::path folder =
      fs::temp_directory_path() / ("uhmnav-portmap-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // No map file exists yet, so these are the built-in names; 0 and 11, just outside the range,
  // have none.
  EXPECT_EQ(portDevice(folder, 1), "/dev/ttyS0");
  EXPECT_EQ(portDevice(folder, 10), "/dev/ttyS9");
  EXPECT_EQ(portDevice(folder, 0), std::nullopt);
  EXPECT_EQ(portDevice(folder, 11), std::nullopt);

  ASSERT_TRUE(ensurePortMapFile(folder));
  EXPECT_EQ(portDevice(folder, 1), "/dev/ttyS0");  // the examples are comments
  // One line for each reading rule: blanks around the equals sign and a carriage return are
  // dropped, and the port name may be in lower case. Lines with no equals sign, no number or no
  // device are passed over.
  std::ofstream(folder / "serialports.cfg") << "# my ports\n"
                                               "\n"
                                               "COM1 = /dev/ttyUSB0\r\n"
                                               "com10=/dev/serial/by-id/x\n"
                                               "COM3\n"
                                               "COMX=/dev/nothing\n"
                                               "COM4=\n";
  EXPECT_EQ(portDevice(folder, 1), "/dev/ttyUSB0");
  EXPECT_EQ(portDevice(folder, 10), "/dev/serial/by-id/x");
  // COM3 and COM4 have unusable lines, so both fall back to their built-in names instead of being
  // left without a device.
  EXPECT_EQ(portDevice(folder, 3), "/dev/ttyS2");
  EXPECT_EQ(portDevice(folder, 4), "/dev/ttyS3");
  ASSERT_TRUE(ensurePortMapFile(folder));  // an existing file is kept
  EXPECT_EQ(portDevice(folder, 1), "/dev/ttyUSB0");

  // A device assigned to a port: its line is rewritten, everything else stays.
  ASSERT_TRUE(mapPortToDevice(folder, 10, "/dev/serial/by-id/usb-FTDI-if00-port0"));
  // COM2 has no line to rewrite, so one is added at the end. COM10's line is replaced whole, which
  // also turns its lower-case name into capitals.
  ASSERT_TRUE(mapPortToDevice(folder, 2, "/dev/ttyACM0"));
  EXPECT_EQ(test::fileContents(folder / "serialports.cfg"),
            "# my ports\n"
            "\n"
            "COM1 = /dev/ttyUSB0\r\n"
            "COM10=/dev/serial/by-id/usb-FTDI-if00-port0\n"
            "COM3\n"
            "COMX=/dev/nothing\n"
            "COM4=\n"
            "COM2=/dev/ttyACM0\n");
  EXPECT_EQ(portDevice(folder, 2), "/dev/ttyACM0");
  EXPECT_FALSE(mapPortToDevice(folder, 11, "/dev/ttyACM0"));

  // A number outside 1-10 opens nothing and is named with its line.
  const std::string outOfRange = "COM1=/dev/a\nCOM11=/dev/b\n# COM12=/dev/c\nCOM0=/dev/d\n";
  EXPECT_EQ(parsePortMap(outOfRange), (std::map<int, std::string>{{1, "/dev/a"}}));
  EXPECT_EQ(portMapProblems(outOfRange),
            (std::vector<std::string>{
                "serialports.cfg line 2: COM11 is not one of COM1 to COM10; the line is ignored",
                "serialports.cfg line 4: COM0 is not one of COM1 to COM10; the line is ignored"}));
  // Device servers and a UDP listener are ports like any other; a line that cannot be one is
  // named and ignored, the rest of the map used.
  const std::string network =
      "COM1=tcp://10.1.1.5:4001\nCOM2=rfc2217://dev-server.local:4002\nCOM3=udp://:10110\n"
      "COM4=ftp://10.1.1.5:21\nCOM5=tcp://bad host:4001\nCOM6=rfc2217://10.1.1.5:70000\n";
  // A UDP entry may leave the host empty, since it only listens on a port.
  EXPECT_EQ(parsePortMap(network), (std::map<int, std::string>{
                                       {1, "tcp://10.1.1.5:4001"},
                                       {2, "rfc2217://dev-server.local:4002"},
                                       {3, "udp://:10110"},
                                   }));
  // Each bad line gets its own reason: the scheme, the host name or the port number, with the text
  // as the user wrote it.
  EXPECT_EQ(portMapProblems(network),
            (std::vector<std::string>{
                "serialports.cfg line 4: COM4=ftp://10.1.1.5:21: unknown scheme 'ftp://': use "
                "tcp://, rfc2217:// or udp://; the line is ignored",
                "serialports.cfg line 5: COM5=tcp://bad host:4001: a host name has no blanks; "
                "the line is ignored",
                "serialports.cfg line 6: COM6=rfc2217://10.1.1.5:70000: port 70000 is not 1 to "
                "65535; the line is ignored"}));
  // Of two lines for a port the later counts, and is the one rewritten.
  EXPECT_EQ(withPortMapped("COM1=/dev/a\n# note\nCOM1=/dev/b\n", 1, "/dev/c"),
            "COM1=/dev/a\n# note\nCOM1=/dev/c\n");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace uhm
