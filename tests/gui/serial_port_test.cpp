// The sensor link over real serial devices: pseudo-terminals opened through QtSerialPorts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "app/after_good_frame.h"
#include "core/app.h"
#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "fake_clock.h"
#include "fake_kit.h"
#include "frames.h"
#include "link/commands.h"
#include "link/frame_receiver.h"
#include "link/serial_link.h"
#include "link/supervision.h"
#include "platform/qt_serial_ports.h"
#include "pseudo_terminal.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::temp_directory_path() / ("uhmnav-serial-" + std::to_string(::getpid()));
    fs::create_directories(home / "Configs");
    mapSensorTo(sensor.devicePath());
    app = std::make_unique<App>(kit, ports, clock, Paths::under(home, home));
    initialiseNavState(app->state);
    kit.createForm({kMainForm, "main", "", 800, 600, ""});
    for (const ControlSpec& row : mainWindowControls())
      kit.addControl(kMainForm, row);
  }
  void TearDown() override {
    ports.close(PortSlot::Sensor);
    fs::remove_all(home);
  }

  void mapSensorTo(const std::string& device) {
    std::ofstream(home / "Configs" / "serialports.cfg") << "COM1=" << device << "\n";
  }

  // Runs receive ticks, letting Qt read the device between them, until a good frame or
  // the time is up.
  bool receiveGoodFrame(int timeoutMs = 2000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < timeoutMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (receiveAndDispatch(*app) == kGoodFrame) return true;
    }
    return false;
  }

  fs::path home;
  test::PseudoTerminal sensor;
  test::FakeKit kit;
  QtSerialPorts ports;
  test::FakeClock clock;
  std::unique_ptr<App> app;
};

TEST_F(SerialPortTest, FramesWrittenAtTheDeviceArriveDecoded) {
  ASSERT_TRUE(sensor.ok());
  ASSERT_TRUE(openSensorPort(*app));
  app->state.linkState = LinkState::Waiting;
  // heading 123.45, pitch -1.5, roll 2.0
  sensor.write(test::makeFrame(0xA0, {0x39, 0x30, 0, 0, 0xF1, 0xFF, 0x14, 0x00}));
  ASSERT_TRUE(receiveGoodFrame());
  EXPECT_NEAR(app->state.heading, 123.45f, 1e-4);
  EXPECT_FLOAT_EQ(app->state.pitch, -1.5f);
  EXPECT_FLOAT_EQ(app->state.roll, 2.0f);
  EXPECT_EQ(app->state.dataSource, DataSource::Uhm);
  EXPECT_EQ(app->state.linkState, LinkState::Flowing);
}

TEST_F(SerialPortTest, OpenDrainsWhatWasWaitingBeforeIt) {
  sensor.write(test::makeFrame(0xA0, {0x10, 0x27}));  // arrives before the open
  ASSERT_TRUE(openSensorPort(*app));
  app->state.linkState = LinkState::Waiting;
  EXPECT_FALSE(receiveGoodFrame(300));
  EXPECT_EQ(app->state.goodPacketCount, 0);
}

TEST_F(SerialPortTest, CommandsArriveWholeAtTheDevice) {
  ASSERT_TRUE(openSensorPort(*app));
  app->state.linkState = LinkState::Waiting;
  sendCommand(*app, Command::RequestStandardPackets);
  QElapsedTimer elapsed;
  elapsed.start();
  Bytes received;
  while (received.size() < 14 && elapsed.elapsed() < 2000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const Bytes chunk = sensor.read(20);
    received.insert(received.end(), chunk.begin(), chunk.end());
  }
  EXPECT_EQ(received, (Bytes{0xEF, 0xFE, 0xA3, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x5A, 0x1C}));
}

TEST_F(SerialPortTest, WritesToADeviceNobodyDrainsStayBoundedAndWhole) {
  ASSERT_TRUE(ports.open(PortSlot::Sensor, sensor.devicePath(), LineSettings{}));
  // Numbered 100-byte telegrams, far more than the pseudo-terminal's own buffer holds.
  for (int i = 0; i < 3000; ++i) {
    Bytes telegram(100, static_cast<std::uint8_t>(i % 251));
    telegram.back() = '\n';
    ports.writeBytes(PortSlot::Sensor, telegram);
    if (i % 50 == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_LE(ports.pendingWrite(PortSlot::Sensor), QtSerialPorts::kMaxPendingWrite);
  }
  EXPECT_GT(ports.droppedWrites(PortSlot::Sensor), 0);

  // What did reach the device came in whole telegrams.
  Bytes received;
  for (int round = 0; round < 200; ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const Bytes chunk = sensor.read(20);
    if (chunk.empty() && ports.pendingWrite(PortSlot::Sensor) == 0) break;
    received.insert(received.end(), chunk.begin(), chunk.end());
  }
  ASSERT_FALSE(received.empty());
  ASSERT_EQ(received.size() % 100, 0u);
  for (std::size_t at = 0; at < received.size(); at += 100) {
    ASSERT_TRUE(std::all_of(received.begin() + static_cast<std::ptrdiff_t>(at),
                            received.begin() + static_cast<std::ptrdiff_t>(at + 99),
                            [&](std::uint8_t b) { return b == received[at]; }))
        << "telegram at " << at;
    ASSERT_EQ(received[at + 99], '\n');
  }
}

TEST_F(SerialPortTest, VanishedDeviceIsReopenedWhenItComesBack) {
  ASSERT_TRUE(openSensorPort(*app));
  NavState& s = app->state;
  s.linkState = LinkState::Waiting;
  sensor.write(test::makeFrame(0xA0, {0x10, 0x27}));
  ASSERT_TRUE(receiveGoodFrame());
  s.recoveryDue = false;

  // The adapter is pulled: nothing to read, writes dropped, nothing hangs.
  sensor.hangUp();
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    static_cast<void>(receiveAndDispatch(*app));
    sendCommand(*app, Command::RequestStandardPackets);
  }
  EXPECT_TRUE(ports.deviceLost(PortSlot::Sensor));
  onLinkLoss(*app);  // lost; the device is not back yet, so the reopen fails quietly
  EXPECT_EQ(s.linkState, LinkState::Lost);
  EXPECT_TRUE(kit.boxes.empty());

  // Plugged back in (the map names where it reappeared): the next cycle reopens it.
  test::PseudoTerminal replugged;
  mapSensorTo(replugged.devicePath());
  onLinkLoss(*app);
  EXPECT_FALSE(ports.deviceLost(PortSlot::Sensor));
  EXPECT_TRUE(ports.isOpen(PortSlot::Sensor));
  replugged.write(test::makeFrame(0xA0, {0x20, 0x4E}));
  ASSERT_TRUE(receiveGoodFrame());
  EXPECT_EQ(s.linkState, LinkState::Flowing);
  EXPECT_EQ(app->statusLog.lines().back().shown(), "12:34:56 uHM comms recovered");
  EXPECT_TRUE(kit.boxes.empty());
}

TEST_F(SerialPortTest, RandomBytesThroughTheRealPortNeverBreakTheReceiver) {
  ASSERT_TRUE(openSensorPort(*app));
  app->state.linkState = LinkState::Waiting;
  std::mt19937 random(99);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 20; ++round) {
    Bytes noise(512);
    for (auto& b : noise)
      b = static_cast<std::uint8_t>(round % 3 == 0 ? 0xEF : byte(random));
    test::append(noise, test::makeFrame(0xC8, {0x01}));
    sensor.write(noise);
    for (int i = 0; i < 30; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      static_cast<void>(receiveAndDispatch(*app));
    }
  }
  EXPECT_LT(app->state.frameIndex, kReceiveBufferSize);
}

TEST_F(SerialPortTest, UnmappedAndOutOfRangePortsFailToOpen) {
  app->settings.sensorPort = 11;
  EXPECT_FALSE(openSensorPort(*app));
  app->settings.sensorPort = 0;
  EXPECT_FALSE(openSensorPort(*app));
  mapSensorTo("/dev/no-such-serial-device");
  app->settings.sensorPort = 1;
  EXPECT_FALSE(openSensorPort(*app));
}

// The settle wait of a silent line (the output port never receives) must end even when the
// program is paused just before its deadline and resumes past it: a clock that jumps from
// 1 ms before to 100 ms after the deadline between two readings.
TEST(SerialPortWaitTest, SettleOnASilentLineEndsWhenTheClockJumpsPastItsDeadline) {
  test::PseudoTerminal silent;
  ASSERT_TRUE(silent.ok());
  std::vector<std::int64_t> readings = {0, 99, 200};
  std::size_t next = 0;
  QtSerialPorts ports([&] { return readings[std::min(next++, readings.size() - 1)]; });
  ASSERT_TRUE(ports.open(PortSlot::Output, silent.devicePath(), LineSettings{}));

  // Were the wait unbounded, only a byte from the device would end it.
  std::atomic<bool> waitEnded = false;
  std::atomic<bool> neededAByte = false;
  std::thread rescue([&] {
    for (int i = 0; i < 100 && !waitEnded; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!waitEnded) {
      neededAByte = true;
      silent.write({0x55});
    }
  });
  ports.waitAndDrain(PortSlot::Output, 100);
  waitEnded = true;
  rescue.join();
  EXPECT_FALSE(neededAByte) << "the settle wait did not end by itself";
  EXPECT_EQ(ports.bytesWaiting(PortSlot::Output), 0);
}

}  // namespace
}  // namespace uhm
