#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "calibration/heading_calibration.h"
#include "core/form_names.h"
#include "core/panel_lamps.h"
#include "core/schedule.h"
#include "display/main_window_controls.h"
#include "output/third_party_output.h"
#include "platform/files.h"
#include "platform/telegram_network.h"
#include "setup/setup_form_controls.h"
#include "state_dump.h"
#include "test_app.h"

namespace uhm {
namespace {

class OutputTest : public ::testing::Test {
 protected:
  // The app starts first and the port is opened directly, not through enableOutput, so the
  // transmit tests do not depend on it. This open also counts in the port's opens.
  void SetUp() override {
    t.start();
    t.ports.open(PortSlot::Output, "/dev/fake-output", LineSettings{});
    NavState& s = t.state();
    s.outputPortState = PortState::Open;
    s.outputActive = true;
    s.heading = 132.3f;
    s.pitch = -1.5f;
    s.roll = 2.0f;
    s.uhmDataSeen = true;
  }
  std::vector<std::string> sent() {
    std::vector<std::string> result;
    for (const auto& w : t.ports.output().writes)
      result.emplace_back(w.begin(), w.end());
    return result;
  }
  test::TestApp t;
};

// The cycle has three phases, so the fourth telegram is of the first kind again. Pitch -1.5 goes
// out as 1.50 with the letter P: the letter carries the direction, not a minus sign.
TEST_F(OutputTest, OctansTakesTurnsAndKeepsItsPhaseAcrossFormats) {
  t.app->settings.outputFormat = 10;
  transmitTelegram(*t.app);
  t.app->settings.outputFormat = 11;  // switched mid-cycle: the next phase follows
  transmitTelegram(*t.app);
  transmitTelegram(*t.app);
  transmitTelegram(*t.app);
  const auto lines = sent();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 6), "$HEHDT");
  EXPECT_EQ(lines[1].substr(0, 21), "$PHTRH,1.50,P,2.00,T,");
  EXPECT_EQ(lines[2].substr(0, 6), "$PHINF");
  EXPECT_EQ(lines[3].substr(0, 6), "$HEHDT");
}

TEST_F(OutputTest, FormatNineteenSendsNothingButShowsItsText) {
  t.app->settings.outputFormat = 19;
  transmitTelegram(*t.app);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(t.state().outputLiveText, " ** Contact Orvane for more formats ** ");
  t.app->settings.outputFormat = 6;
  transmitTelegram(*t.app);
  // 2C is the exclusive or of the characters between $ and *. The live text spells out the line
  // end that the telegram itself carries as two control bytes.
  EXPECT_EQ(t.state().outputLiveText, "$HEHDT,132.3,T*2C<cr><lf>");
  // A number with no format behind it clears the live text and sends nothing, so the single write
  // counted below is the one from format 6.
  t.app->settings.outputFormat = 42;
  transmitTelegram(*t.app);
  EXPECT_EQ(t.state().outputLiveText, "");
  EXPECT_EQ(sent().size(), 1u);
}

// Twelve ticks with a divider of 4 give 12 / 4 = 3 telegrams. With the output inactive, twelve
// more leave the count at 3.
TEST_F(OutputTest, DividerPacesTheTelegrams) {
  t.state().outputTickDivider = 4;
  for (int i = 0; i < 12; ++i)
    t.kit.tick(3);
  EXPECT_EQ(sent().size(), 3u);
  t.state().outputActive = false;
  for (int i = 0; i < 12; ++i)
    t.kit.tick(3);
  EXPECT_EQ(sent().size(), 3u);
}

TEST_F(OutputTest, EnableAndDisable) {
  disableOutput(*t.app);
  EXPECT_EQ(t.state().outputPortState, PortState::Closed);
  EXPECT_FALSE(t.state().outputActive);
  EXPECT_FALSE(t.ports.output().open);
  EXPECT_EQ(test::lampPictureName(lampColour(t.state(), Lamp::Output)), "%GRYLED");
  enableOutput(*t.app);
  EXPECT_EQ(t.state().outputPortState, PortState::Open);
  EXPECT_TRUE(t.state().outputActive);
  EXPECT_EQ(test::lampPictureName(lampColour(t.state(), Lamp::Output)), "%GRNLED");
  const std::vector<std::string> lines = t.statusLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "12:34:56 COM3 opened OK for TPO");
  EXPECT_EQ(lines.back(), "12:34:56 Telegrams NMEA $HEHDT at 10 Hz to COM3 (9600, N, 8, 1)");
  t.state().outputActive = false;
  enableOutput(*t.app);  // the port is open already: only the output starts
  EXPECT_TRUE(t.state().outputActive);
  EXPECT_EQ(t.ports.output().opens, 2);

  disableOutput(*t.app);
  t.ports.output().failNextOpen = true;
  enableOutput(*t.app);
  EXPECT_EQ(t.state().outputPortState, PortState::OpenFailed);
  EXPECT_FALSE(t.state().outputActive);
  EXPECT_EQ(t.kit.boxes.back().title, "TPO COM port open failed!");
  EXPECT_EQ(test::lampPictureName(lampColour(t.state(), Lamp::Output)), "%GRYLED");
}

}  // namespace
}  // namespace uhm

namespace uhm {
namespace {

// The network side as the output drives it: started, stopped, and what it was given.
class RecordingNetwork final : public TelegramNetwork {
 public:
  bool start(const NetworkConfig& config, std::string&) override {
    ++starts;
    started = config;
    running_ = true;
    return true;
  }
  void stop() override {
    ++stops;
    running_ = false;
  }
  bool running() const override { return running_; }
  void send(std::span<const std::uint8_t> bytes) override {
    sent.emplace_back(bytes.begin(), bytes.end());
  }
  std::vector<std::string> takeNews() override { return std::exchange(news, {}); }

  int starts = 0;
  std::vector<std::string> news;
  int stops = 0;
  NetworkConfig started;
  std::vector<std::string> sent;

 private:
  bool running_ = false;
};

class NetworkOutputTest : public ::testing::Test {
 protected:
  // Everything here has to stand before start(), which the tests call themselves; that lets a test
  // change the configuration or write network.cfg first.
  void SetUp() override {
    t.app->network = &network;
    t.app->networkConfig.udp = {{"127.0.0.1", 10110}};
    t.app->settings.outputAutoStart = 1;
    t.app->settings.outputFormat = 6;  // $HEHDT
    t.storeSettings();
    t.ports.output().failNextOpen = true;  // a gateway with no serial output port
  }
  // A status line saying this (after its time).
  bool said(const std::string& text) {
    const auto lines = t.statusLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  }
  // Declared before the app so that it is destroyed after it: the app holds a plain pointer to
  // this object.
  RecordingNetwork network;
  test::TestApp t;
};

TEST_F(NetworkOutputTest, AutoStartSendsToTheNetworkWithoutTheSerialPort) {
  t.start();
  EXPECT_EQ(network.starts, 1);
  EXPECT_TRUE(t.state().outputActive);
  EXPECT_NE(t.state().outputPortState, PortState::Open);
  EXPECT_TRUE(said(" Telegrams NMEA $HEHDT at 10 Hz to UDP 127.0.0.1:10110"));
  EXPECT_TRUE(said(" open Failed!"));
  t.state().heading = 132.3f;
  transmitTelegram(*t.app);
  ASSERT_EQ(network.sent.size(), 1u);
  EXPECT_EQ(network.sent[0], "$HEHDT,132.3,T*2C\r\n");
  EXPECT_TRUE(t.ports.output().writes.empty());  // no serial port: nothing written there
}

// Destinations given on the command line are asked for: on without Auto Start, the serial
// port left closed. Those of Configs/network.cfg go with the output, as Auto Start says.
TEST(NetworkOutputStartTest, DestinationsOnTheCommandLineStartWhateverAutoStartSays) {
  for (const bool onCommandLine : {true, false}) {
    RecordingNetwork network;
    test::TestApp t;
    t.app->network = &network;
    t.app->networkConfig.udp = {{"127.0.0.1", 10110}};
    t.app->run.networkOnCommandLine = onCommandLine;
    t.app->settings.outputAutoStart = 0;
    t.storeSettings();
    t.start();
    EXPECT_EQ(network.starts, onCommandLine ? 1 : 0);
    EXPECT_EQ(t.state().outputActive, onCommandLine);
    EXPECT_EQ(t.ports.output().opens, 0);
    for (int tick = 0; tick < 4; ++tick)
      outputTick(*t.app);
    EXPECT_EQ(network.sent.empty(), !onCommandLine);
  }
}

TEST_F(NetworkOutputTest, ClientsRefusedOrDroppedAreSaid) {
  t.start();
  network.news = {"TCP client 10.0.0.9 refused: not in the allow list of Configs/network.cfg"};
  t.ticks(kSlowTimer, 2);  // the slow tick's two phases: the news is said on one of them
  EXPECT_TRUE(said(" Telegrams: TCP client 10.0.0.9 refused: not in the allow list"));
}

TEST_F(NetworkOutputTest, DisableStopsTheNetworkAndEnableStartsItAgain) {
  t.start();
  disableOutput(*t.app);
  EXPECT_EQ(network.stops, 1);
  EXPECT_FALSE(t.state().outputActive);
  const std::size_t before = network.sent.size();
  for (int tick = 0; tick < 4; ++tick)
    outputTick(*t.app);
  EXPECT_EQ(network.sent.size(), before);  // disabled: the ticks send nothing
  // Makes this open fail too, so the output can become active again only through the network.
  t.ports.output().failNextOpen = true;
  enableOutput(*t.app);
  EXPECT_EQ(network.starts, 2);
  EXPECT_TRUE(t.state().outputActive);
  for (int tick = 0; tick < 4; ++tick)
    outputTick(*t.app);
  EXPECT_GT(network.sent.size(), before);
}

// The calibration takes the output port for its reference: the telegrams stop everywhere, the
// network's too, until the output is enabled again.
TEST_F(NetworkOutputTest, TheCalibrationStopsTheNetworkOutputToo) {
  t.start();
  t.openSensorLink();
  // Without this check the later "not running" could pass although nothing had been stopped.
  ASSERT_TRUE(network.running());
  t.state().linkState = LinkState::Flowing;
  t.state().headingState = HeadingState::Magnetic;
  updateUhmGood(*t.app);
  t.kit.click(kMainForm, SetupButton);
  t.kit.click(kSetupForm, CalibrateUhmButton);
  ASSERT_TRUE(t.kit.formExists(kHeadingCalForm));
  EXPECT_FALSE(network.running());
  EXPECT_FALSE(t.state().outputActive);
  const std::size_t before = network.sent.size();
  for (int tick = 0; tick < 4; ++tick)
    outputTick(*t.app);
  EXPECT_EQ(network.sent.size(), before);
}

TEST_F(NetworkOutputTest, TheFileAddsDestinationsAndNamesItsMistakes) {
  // The stream does not create folders, so this comes first. The temporary stream closes at the
  // end of its statement, so the file is complete before start() reads it.
  std::filesystem::create_directories(t.app->paths.settingsFolder);
  std::ofstream(t.app->paths.settingsFolder / "network.cfg")
      << "udp = 10.0.0.255:2000\ntcp = 10110\nudp = nowhere\n";
  t.start();
  EXPECT_EQ(network.started.udp.size(), 2u);
  EXPECT_EQ(network.started.tcpPort, 10110);
  EXPECT_TRUE(said(" network.cfg line 3: udp needs HOST:PORT"));
}

TEST_F(NetworkOutputTest, AMissingFileIsWrittenWithExamplesThatConfigureNothing) {
  // Takes away the preset destination; otherwise the network would start whatever the new file
  // holds.
  t.app->networkConfig = {};
  t.start();
  EXPECT_EQ(network.starts, 0);
  const auto written = readWholeFile(t.app->paths.settingsFolder / "network.cfg");
  ASSERT_TRUE(written.has_value());
  EXPECT_NE(written->find("# udp = "), std::string::npos);
}

}  // namespace
}  // namespace uhm
