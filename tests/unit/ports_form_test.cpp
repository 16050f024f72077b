// The Serial Ports form over fakes: the devices the system lists and the port map, a device
// assigned to a COM number, and the sensor search with its result applied; the sensor port is
// let go while the search runs and taken again however it ends.
#include "setup/ports_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "file_contents.h"
#include "link/serial_link.h"
#include "platform/port_names.h"
#include "scripted_probe.h"
#include "setup/ports_form_controls.h"
#include "setup/settings_file.h"
#include "setup/setup_form_controls.h"
#include "test_app.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStableUsb0 = "/dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0";

std::vector<SerialDeviceInfo> twoDevices() {
  return {{"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0", "FTDI",
           "FT232R USB UART", "A1B2", "", "", ""},
          {"/dev/ttyACM0", "", "", "", "", "", "", ""}};
}

class PortsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.app->listSerialDevices = twoDevices;
    t.app->portProbe = &probe;
    std::filesystem::create_directories(t.home / "Configs");
    std::ofstream(portMap()) << "# the bench\nCOM1=/dev/fake-silent\nCOM2=/dev/fake-sensor\n";
    probe.ports["/dev/fake-silent"] = {ProbeOpen::Opened, false};
    probe.ports["/dev/fake-sensor"] = {ProbeOpen::Opened, true, 9600, {9600, 8, Parity::None, 1}};
    probe.ports[kStableUsb0] = {ProbeOpen::Opened, false};
    probe.ports["/dev/ttyACM0"] = {ProbeOpen::Opened, false};
    probe.ports["/dev/ttyUSB0"] = {ProbeOpen::Busy};  // held by another program
    t.app->settings.sensorPort = 1;
    t.storeSettings();
    t.start();
    t.openSensorLink();
    t.kit.click(kMainForm, SetupButton);
    t.kit.change(kSetupForm, ToolsChoice, SerialPortsEntry);
    ASSERT_TRUE(t.kit.formExists(kPortsForm));
  }
  // The search ends with the form, and never outlives the probe it listens through.
  void TearDown() override { t.app->sensorSearch.reset(); }
  std::filesystem::path portMap() const { return t.home / "Configs" / "serialports.cfg"; }
  std::vector<std::string> lines(int list) { return t.kit.lines(kPortsForm, list); }
  bool statusSays(const std::string& text) {
    const auto all = t.statusLines();
    return std::any_of(all.begin(), all.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  }
  // Display ticks until the search has run its course.
  void searchToTheEnd() {
    for (int tick = 0; tick < 2000 && t.app->sensorSearch && !t.app->sensorSearch->finished();
         ++tick) {
      t.clock.monotonicMs += 46;
      refreshPortsForm(*t.app);
    }
  }

  test::TestApp t;
  test::ScriptedProbe probe{t.clock};
};

TEST_F(PortsFormTest, ListsTheDevicesAndWhatEachPortOpens) {
  EXPECT_EQ(lines(PortsDeviceList),
            (std::vector<std::string>{"/dev/ttyUSB0  /dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-"
                                      "port0  FTDI  FT232R USB UART  serial A1B2  busy",
                                      "/dev/ttyACM0  free"}));
  const std::vector<std::string> map = lines(PortsMapList);
  ASSERT_EQ(map.size(), 10u);
  EXPECT_EQ(map[0], "COM1  /dev/fake-silent  (not present)  - sensor port");
  EXPECT_EQ(map[3], "COM4  /dev/ttyS3  (not present)");

  // A demo's sensor port opens the simulator, not what the map names: the form says so.
  t.app->sensorDeviceOverride = "/dev/pts/7";
  t.kit.click(kPortsForm, PortsCloseButton);
  t.kit.change(kSetupForm, ToolsChoice, SerialPortsEntry);
  EXPECT_EQ(lines(PortsMapList)[0],
            "COM1  /dev/pts/7  (the simulated sensor, for this run)  - sensor port");
  EXPECT_EQ(lines(PortsMapList)[1], "COM2  /dev/fake-sensor  (not present)");
}

// The System Setup form's port lists name each port's device, and follow the port map when
// the Serial Ports form changes it.
TEST_F(PortsFormTest, TheSetupPortListsNameTheDevices) {
  const fs::path present = t.home / "ttyUSB7";
  std::ofstream(present) << "";
  ASSERT_TRUE(mapPortToDevice(t.home / "Configs", 4, present.string()));
  t.kit.click(kPortsForm, PortsCloseButton);
  t.kit.click(kSetupForm, CloseWindowButton);
  t.kit.click(kMainForm, SetupButton);
  const std::vector<std::string>& items = t.kit.control(kSetupForm, SensorPortChoice)->items;
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items[0], "COM1 \u2014 /dev/fake-silent (not present)");
  EXPECT_EQ(items[3], "COM4 \u2014 " + present.string());
  EXPECT_EQ(items[9], "COM10 \u2014 /dev/ttyS9 (not present)");
  EXPECT_EQ(t.kit.control(kSetupForm, OutputPortChoice)->items, items);
  EXPECT_EQ(t.kit.selection(kSetupForm, SensorPortChoice), 0);
  EXPECT_EQ(t.kit.selection(kSetupForm, OutputPortChoice), 2);

  t.kit.change(kSetupForm, ToolsChoice, SerialPortsEntry);
  t.kit.setSelection(kPortsForm, PortsDeviceList, 1);
  t.kit.change(kPortsForm, PortsAssignChoice, 4);  // COM5
  t.kit.click(kPortsForm, PortsAssignButton);
  EXPECT_EQ(t.kit.control(kSetupForm, SensorPortChoice)->items[4],
            "COM5 \u2014 /dev/ttyACM0 (not present)");
  EXPECT_EQ(t.kit.selection(kSetupForm, SensorPortChoice), 0);
}

// A by-id name is the adapter's own only when its serial number is: two adapters of a model
// without one share a name, which leads to whichever was plugged in last.
TEST(SerialDevicesTest, AnAdapterWithoutASerialNumberOfItsOwnIsKeptByItsSocket) {
  const std::string byPath1 = "/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0";
  const std::string byPath2 = "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0";
  const std::string byPath3 = "/dev/serial/by-path/pci-0000:00:14.0-usb-0:3:1.0-port0";
  const std::string byPath4 = "/dev/serial/by-path/pci-0000:00:14.0-usb-0:4:1.0-port0";
  const std::string ch340 = "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0";
  const std::string clone = "/dev/serial/by-id/usb-Prolific_USB-Serial_0123-if00-port0";
  const std::string ftdi = "/dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0";
  std::vector<SerialDeviceInfo> devices = {
      {"/dev/ttyUSB0", "", "QinHeng", "USB Serial", "", ch340, byPath1, ""},
      {"/dev/ttyUSB1", "", "QinHeng", "USB Serial", "", "", byPath2, ""},
      {"/dev/ttyUSB2", "", "FTDI", "FT232R", "A1B2", ftdi, byPath3, ""},
      {"/dev/ttyUSB3", "", "Prolific", "PL2303", "0123", clone, byPath4, ""},
      {"/dev/ttyUSB4", "", "Prolific", "PL2303", "0123", "", "", ""},
      {"/dev/ttyS0", "", "", "", "", "", "", ""},
  };
  chooseStablePaths(devices);
  const std::string noSerial = "kept by its socket: the adapter has no serial number";
  const std::string shared = "kept by its socket: another adapter has the same serial number";
  const std::vector<std::pair<std::string, std::string>> wanted = {
      {byPath1, noSerial}, {byPath2, noSerial}, {ftdi, ""}, {byPath4, shared}, {"", ""}, {"", ""}};
  for (std::size_t i = 0; i < devices.size(); ++i) {
    EXPECT_EQ(devices[i].stablePath, wanted[i].first) << devices[i].path;
    EXPECT_EQ(devices[i].stableWhy, wanted[i].second) << devices[i].path;
  }
  EXPECT_EQ(devices[0].mappedPath(), byPath1);
  EXPECT_EQ(devices[5].mappedPath(), "/dev/ttyS0");
}

TEST_F(PortsFormTest, ADeviceIsAssignedByItsStablePathAndTheRestOfTheMapKept) {
  t.kit.setSelection(kPortsForm, PortsDeviceList, 0);
  t.kit.change(kPortsForm, PortsAssignChoice, 2);  // COM3, the output port: asked first
  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  t.kit.click(kPortsForm, PortsAssignButton);
  ASSERT_EQ(t.kit.boxes.size(), 1u);
  EXPECT_EQ(t.kit.boxes[0].text,
            "COM3 is the output port and opens /dev/ttyS2.|Open "
            "/dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0 as COM3 instead?");
  EXPECT_EQ(test::fileContents(portMap()),
            "# the bench\nCOM1=/dev/fake-silent\nCOM2=/dev/fake-sensor\n"
            "COM3=/dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0\n");
  EXPECT_TRUE(statusSays(" COM3 now opens /dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0"));
  EXPECT_EQ(
      lines(PortsMapList)[2],
      "COM3  /dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0  (not present)  - output port");
}

// A device server's port is added as a device is assigned: typed, its kind chosen, checked.
TEST_F(PortsFormTest, ANetworkPortIsAddedToTheMapAndABadOneRefusedWithItsReason) {
  t.kit.change(kPortsForm, PortsAssignChoice, 3);  // COM4
  t.kit.setText(kPortsForm, PortsNetworkAddress, "bad host:4001");
  t.kit.click(kPortsForm, PortsAddNetworkButton);
  EXPECT_EQ(t.kit.text(kPortsForm, PortsSearchLabel),
            "rfc2217://bad host:4001: a host name has no blanks");
  EXPECT_EQ(test::fileContents(portMap()),
            "# the bench\nCOM1=/dev/fake-silent\nCOM2=/dev/fake-sensor\n");

  t.kit.setText(kPortsForm, PortsNetworkAddress, " 10.1.1.5:4001 ");
  t.kit.click(kPortsForm, PortsAddNetworkButton);
  EXPECT_TRUE(statusSays(" COM4 now opens rfc2217://10.1.1.5:4001"));
  EXPECT_EQ(t.kit.text(kPortsForm, PortsSearchLabel), "COM4 now opens rfc2217://10.1.1.5:4001");
  EXPECT_TRUE(t.kit.boxes.empty());  // a port nothing uses is not asked about

  // Onto the sensor's port: asked, and left as it was when the user says no.
  t.kit.change(kPortsForm, PortsAssignChoice, 0);  // COM1
  t.kit.click(kPortsForm, PortsAddNetworkButton);
  ASSERT_EQ(t.kit.boxes.size(), 1u);
  EXPECT_EQ(t.kit.boxes[0].text,
            "COM1 is the sensor port and opens /dev/fake-silent.|Open rfc2217://10.1.1.5:4001 "
            "as COM1 instead?");
  EXPECT_EQ(t.kit.text(kPortsForm, PortsSearchLabel), "COM1 left as it was");
  t.kit.change(kPortsForm, PortsNetworkKind, 1);   // raw
  t.kit.change(kPortsForm, PortsAssignChoice, 4);  // COM5
  t.kit.setText(kPortsForm, PortsNetworkAddress, "moxa.ship:4002");
  t.kit.click(kPortsForm, PortsAddNetworkButton);
  EXPECT_EQ(test::fileContents(portMap()),
            "# the bench\nCOM1=/dev/fake-silent\nCOM2=/dev/fake-sensor\n"
            "COM4=rfc2217://10.1.1.5:4001\nCOM5=tcp://moxa.ship:4002\n");
  EXPECT_EQ(lines(PortsMapList)[3], "COM4  rfc2217://10.1.1.5:4001");
  EXPECT_EQ(lines(PortsMapList)[4], "COM5  tcp://moxa.ship:4002");
}

TEST_F(PortsFormTest, TheSearchBorrowsTheSensorPortAndItsFindIsAppliedInOneClick) {
  const int opensBefore = t.ports.sensor().opens;
  t.kit.click(kPortsForm, PortsFindButton);
  EXPECT_EQ(t.state().linkState, LinkState::Closed);
  EXPECT_FALSE(t.ports.sensor().open);
  EXPECT_TRUE(statusSays(" COM1 closed for the sensor search"));
  EXPECT_EQ(t.kit.text(kPortsForm, PortsFindButton), "Stop Search");
  EXPECT_FALSE(t.kit.control(kPortsForm, PortsUseFoundButton)->enabled);

  searchToTheEnd();
  EXPECT_EQ(lines(PortsFindingsList),
            (std::vector<std::string>{"COM1 /dev/fake-silent: nothing received",
                                      "COM2 /dev/fake-sensor: uHM at 9600 baud, N,8,1",
                                      std::string(kStableUsb0) + ": nothing received",
                                      "/dev/ttyACM0: nothing received"}));
  EXPECT_EQ(t.kit.text(kPortsForm, PortsSearchLabel),
            "Found: COM2 /dev/fake-sensor: uHM at 9600 baud, N,8,1");
  // The port is the program's again, as it was.
  EXPECT_TRUE(t.ports.sensor().open);
  EXPECT_EQ(t.ports.sensor().opens, opensBefore + 1);
  EXPECT_EQ(t.ports.sensor().device, "/dev/fake-silent");

  ASSERT_TRUE(t.kit.control(kPortsForm, PortsUseFoundButton)->enabled);
  t.kit.click(kPortsForm, PortsUseFoundButton);
  EXPECT_EQ(t.app->settings.sensorPort, 2);
  EXPECT_EQ(t.app->settings.sensorBaud, 1);  // 9600
  EXPECT_EQ(t.ports.sensor().device, "/dev/fake-sensor");
  EXPECT_EQ(t.ports.sensor().line.baud, 9600);
  EXPECT_TRUE(statusSays(" Sensor port COM2 at 9600 baud, opened OK."));
  EXPECT_EQ(t.kit.selection(kSetupForm, SensorPortChoice), 1);
  EXPECT_EQ(t.kit.selection(kSetupForm, SensorBaudChoice), 1);
  // Kept: the settings file, read again, opens the sensor where it was found.
  t.app->settings = NavSettings{};
  loadSettingsAtStartup(*t.app);
  EXPECT_EQ(t.app->settings.sensorPort, 2);
  EXPECT_EQ(t.app->settings.sensorBaud, 1);
}

TEST_F(PortsFormTest, ClosingTheFormHalfWayGivesThePortBack) {
  t.kit.click(kPortsForm, PortsFindButton);
  t.clock.monotonicMs += 46;
  refreshPortsForm(*t.app);
  t.kit.click(kPortsForm, PortsCloseButton);
  EXPECT_FALSE(t.kit.formExists(kPortsForm));
  EXPECT_FALSE(t.app->sensorSearch);
  EXPECT_FALSE(probe.isOpen());
  EXPECT_TRUE(t.ports.sensor().open);
  EXPECT_EQ(t.state().linkState, LinkState::Waiting);
  EXPECT_TRUE(statusSays(" Sensor search stopped"));
}

// A port that was not open is not taken for the search, nor opened after it; a second search
// starts afresh.
TEST_F(PortsFormTest, APortThatWasNotOpenStaysShutAndASecondSearchStartsAfresh) {
  t.kit.click(kPortsForm, PortsCloseButton);
  closeSensorPort(*t.app);
  t.state().linkState = LinkState::OpenFailed;
  t.kit.change(kSetupForm, ToolsChoice, SerialPortsEntry);
  const int opens = t.ports.sensor().opens;
  t.kit.click(kPortsForm, PortsFindButton);
  searchToTheEnd();
  EXPECT_EQ(t.ports.sensor().opens, opens);
  EXPECT_FALSE(statusSays("closed for the sensor search"));
  EXPECT_EQ(t.kit.text(kPortsForm, PortsFindButton), "Find Sensor");
  t.kit.click(kPortsForm, PortsFindButton);
  EXPECT_EQ(t.kit.text(kPortsForm, PortsFindButton), "Stop Search");
  EXPECT_TRUE(lines(PortsFindingsList).empty());
  t.kit.click(kPortsForm, PortsFindButton);
  EXPECT_EQ(t.kit.text(kPortsForm, PortsFindButton), "Find Sensor");
  EXPECT_EQ(t.kit.text(kPortsForm, PortsSearchLabel), "Search stopped");
}

// With no port in the map and no device on the system there is nothing to listen to: the
// sensor port, let go for the search, comes straight back.
TEST_F(PortsFormTest, ASearchWithNothingToTryGivesThePortBackAtOnce) {
  std::ofstream(portMap()) << "# nothing mapped\n";
  t.app->listSerialDevices = [] { return std::vector<SerialDeviceInfo>{}; };
  const int opens = t.ports.sensor().opens;
  t.kit.click(kPortsForm, PortsFindButton);
  EXPECT_TRUE(t.ports.sensor().open);
  EXPECT_EQ(t.ports.sensor().opens, opens + 1);
  EXPECT_EQ(t.state().linkState, LinkState::Waiting);
  EXPECT_TRUE(statusSays(" COM1 opened OK."));
  EXPECT_EQ(t.kit.text(kPortsForm, PortsFindButton), "Find Sensor");
  EXPECT_EQ(t.kit.text(kPortsForm, PortsSearchLabel), "No sensor found");
}

// Find Sensor in the demo: its simulated sensor is on no port of this machine, so it is not let
// go (the panel goes on reading it), the list says it is read now, and the search of the real
// ports ends by saying what was and was not found.
TEST_F(PortsFormTest, TheDemosSensorIsKeptAndSaidWhileTheRealPortsAreSearched) {
  std::ofstream(portMap()) << "# nothing of the sensor here\nCOM1=/dev/fake-silent\n";
  t.app->listSerialDevices = [] { return std::vector<SerialDeviceInfo>{}; };
  t.app->sensorDeviceOverride = "/dev/pts/7";
  const int opens = t.ports.sensor().opens;
  t.kit.click(kPortsForm, PortsFindButton);
  EXPECT_FALSE(statusSays("closed for the sensor search"));
  EXPECT_TRUE(t.ports.sensor().open);
  searchToTheEnd();
  EXPECT_EQ(t.ports.sensor().opens, opens);  // never closed and opened again
  EXPECT_TRUE(t.ports.sensor().open);
  ASSERT_FALSE(lines(PortsFindingsList).empty());
  EXPECT_EQ(lines(PortsFindingsList)[0],
            "COM1: the simulated sensor on /dev/pts/7, read by the program now");
  EXPECT_EQ(t.kit.text(kPortsForm, PortsSearchLabel),
            "No other sensor found: the one read now is the simulated sensor on /dev/pts/7 (COM1)");
}

}  // namespace
}  // namespace uhm
