// Telegrams leaving a real serial device: the program's output port on a pseudo-terminal.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <fstream>

#include "app/after_good_frame.h"
#include "app/app_client.h"
#include "core/app.h"
#include "fake_clock.h"
#include "fake_kit.h"
#include "formats/settings_record.h"
#include "frames.h"
#include "link/frame_receiver.h"
#include "output/third_party_output.h"
#include "platform/qt_serial_ports.h"
#include "protocol/byte_order.h"
#include "protocol/telegrams.h"
#include "pseudo_terminal.h"
#include "setup/settings_file.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Runs the application with a fake kit and clock but real serial ports, each joined to a
// pseudo-terminal whose far end the test holds. SetUp builds the app, startWith must run before
// anything is received or sent, and receive then fills the state that sendAndRead turns into
// telegrams.
class OutputPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory,
    // which TearDown deletes whole.
    home = fs::temp_directory_path() / ("uhmnav-output-" + std::to_string(::getpid()));
    fs::create_directories(home / "Configs");
    // The stream is a temporary, so the file is flushed and closed before the App is built.
    std::ofstream(home / "Configs" / "serialports.cfg")
        << "COM1=" << sensor.devicePath() << "\nCOM3=" << output.devicePath() << "\n";
    app = std::make_unique<App>(kit, ports, clock, Paths::under(home, home));
  }
  void TearDown() override { fs::remove_all(home); }

  // The app already exists here, so the settings reach it through the file, which has to be
  // complete before the run starts.
  void startWith(int lineFormat) {
    NavSettings settings;
    settings.outputAutoStart = 1;
    settings.outputLineFormat = lineFormat;
    settings.outputBaud = 5;
    const SettingsRecord record = encodeSettings(settings);
    std::ofstream(home / "Configs" / kSettingsFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(record.data()),
               static_cast<std::streamsize>(record.size()));
    AppClient client(*app);
    kit.run(client);
  }

  // Frames written at the sensor, received and decoded as the receive tick would.
  void receive(const Bytes& frame) {
    // Any change of this count ends the wait. After 2 s without one the method returns silently,
    // so a test has to check the count itself.
    const std::int32_t before = app->state.goodPacketCount;
    sensor.write(frame);
    QElapsedTimer elapsed;
    elapsed.start();
    while (app->state.goodPacketCount == before && elapsed.elapsed() < 2000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      static_cast<void>(receiveAndDispatch(*app));
    }
  }

  // The text returned by transmitTelegram only sets how many bytes to wait for; the result is what
  // came out of the terminal. After 2 s it may be short, which the caller's comparison then shows.
  std::string sendAndRead() {
    const std::string sent = transmitTelegram(*app);
    std::string received;
    QElapsedTimer elapsed;
    elapsed.start();
    while (received.size() < sent.size() && elapsed.elapsed() < 2000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      const Bytes chunk = output.read(10);
      received.append(chunk.begin(), chunk.end());
    }
    return received;
  }

  fs::path home;
  test::PseudoTerminal sensor;
  test::PseudoTerminal output;
  test::FakeKit kit;
  QtSerialPorts ports;
  test::FakeClock clock;
  // Declared last so that it is destroyed first, while the kit, ports and clock it was built with
  // still exist.
  std::unique_ptr<App> app;
};

TEST_F(OutputPortTest, EveryFormatLeavesThePortAsBuilt) {
  startWith(0);
  ASSERT_EQ(app->state.outputActive, 1);
  // H 132.3, pitch -1.5, roll 2.0, heave 0.3; then the accelerations X 12, Y -5.
  receive(test::makeFrame(0xA0, {0xAE, 0x33, 30, 0, 0xF1, 0xFF, 20, 0}));
  Bytes extended(22, 0);
  putU16le(extended, 0, 13230);
  putU16le(extended, 2, 30);
  // The cast wraps -15 to 0xFFF1, stored low byte first as F1 FF, the same pitch bytes as in the
  // shorter frame.
  putU16le(extended, 4, static_cast<std::uint16_t>(-15));
  putU16le(extended, 6, 20);
  extended[11] = 1;
  putU16le(extended, 12, 12);
  putU16le(extended, 14, static_cast<std::uint16_t>(-5));
  receive(test::makeFrame(0xA1, extended));
  ASSERT_EQ(app->state.goodPacketCount, 2);

  // Format 12 writes pitch in degrees and minutes, so -1.5 becomes -0130, and turns the sign of
  // roll, 2.0 becoming -0200. Format 18 scales the last three values of format 17 by about 3.28:
  // 0.30 becomes 0.98.
  const std::vector<std::pair<int, std::string>> worked = {
      {0, std::string("\x01\x13\x22\x33", 4)},
      {1, "$132.3,N,00\r\n"},
      {5, "1323\r\n"},
      {6, "$HEHDT,132.3,T*2C\r\n"},
      {12, "$PTVG,-0130P,-0200R,132.3T*42\r\n"},
      {15, "$PTNTHPR,132.3,N,-1.5,N,2.0,N*1C\r\n"},
      {17, "H1323P-0015R+0020X+00.12Y-00.05Z+00.30E\r\n"},
      {18, "H1323P-0015R+0020X+00.39Y-00.16Z+00.98E\r\n"},
  };
  for (const auto& [format, text] : worked) {
    app->settings.outputFormat = format;
    EXPECT_EQ(sendAndRead(), text) << "format " << format;
  }
  app->settings.outputFormat = 10;
  // This format sends a different sentence on each call, so the phase is set to the start for the
  // three reads to come in a known order.
  app->state.octansPhase = 0;
  EXPECT_EQ(sendAndRead(), "$HEHDT,132.3,T*2C\r\n");
  EXPECT_EQ(sendAndRead(), "$PHTRH,1.50,P,2.00,T*54\r\n");
  EXPECT_EQ(sendAndRead(), "$PHINF,00000000*75\r\n");
}

// A pseudo-terminal keeps the rate, the parity sense and the stop bits the program sets on
// its device, but the kernel's pty driver always forces 8 data bits and parity off; those two
// are read back from the port as its driver reports them.
TEST_F(OutputPortTest, OddParityTwoStopBitsOnTheLine) {
  // Line format 1 with baud setting 5 should give 115200 baud, 8 data bits, odd parity and 2 stop
  // bits.
  startWith(1);
  termios line{};
  ASSERT_TRUE(output.deviceSettings(line));
  EXPECT_TRUE(line.c_cflag & PARODD);
  EXPECT_TRUE(line.c_cflag & CSTOPB);
  EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B115200));
  const LineSettings applied = ports.appliedLine(PortSlot::Output);
  EXPECT_EQ(applied.dataBits, 8);
  EXPECT_EQ(applied.parity, Parity::Odd);
  EXPECT_EQ(applied.stopBits, 2);
  EXPECT_EQ(applied.baud, 115200);
}

}  // namespace
}  // namespace uhm
