// The program with its sensor and its telegram output behind a real serial device server:
// Debian's ser2net on loopback ports of the test's own, the sensor port RFC 2217 to the
// simulator's pseudo-terminal, the output port raw to a pseudo-terminal the test reads. A rate
// chosen on System Setup goes through the server to the sensor's line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/app_client.h"
#include "calibration/calibration_form_controls.h"
#include "core/app.h"
#include "core/form_names.h"
#include "event_loop_wait.h"
#include "link/serial_link.h"
#include "platform/qt_kit.h"
#include "platform/qt_serial_ports.h"
#include "platform/system_clock.h"
#include "pseudo_terminal.h"
#include "settings_file_writer.h"
#include "setup/port_changes.h"
#include "simulator_process.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

// Gives an empty home with its Configs folder, clearing whatever an earlier process with the same
// id left there. The caller removes it at the end.
fs::path scratchHome(const std::string& name) {
  const fs::path home = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home / "Configs");
  return home;
}

// Port 0 lets the system choose. The probe closes when it goes out of scope, which frees the
// number for the server to bind; 0 comes back when listening failed.
quint16 freeLoopbackPort() {
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Matches a piece of a line anywhere in the log, so callers can leave out what stands before it.
// An old line still counts.
bool statusSays(const App& app, const std::string& text) {
  const auto& lines = app.statusLog.lines();
  return std::any_of(lines.begin(), lines.end(), [&](const StatusLine& line) {
    return line.text.find(text) != std::string::npos;
  });
}

TEST(DeviceServerRunTest, FramesComeInTelegramsGoOutAndTheRateReachesTheLine) {
  if (QStandardPaths::findExecutable("ser2net").isEmpty()) {
    GTEST_SKIP() << "ser2net is not installed (scripts/install-deps.sh installs it)";
  }
  const fs::path home = scratchHome("uhmnav-device-server");
  const test::SimulatorProcess simulator(
      {"--device", "uhm", "--rate", "20", "--baud", "38400", "--only-at-baud"});
  const std::string& sensorDevice = simulator.device();
  ASSERT_FALSE(sensorDevice.empty());
  test::PseudoTerminal output;
  ASSERT_TRUE(output.ok());

  const quint16 sensorPort = freeLoopbackPort();
  const quint16 outputPort = freeLoopbackPort();
  // The sensor's connection speaks RFC 2217, which carries a rate change through to the line; the
  // output's is plain TCP at a fixed 9600. The sensor line starts at 19200 on purpose, against the
  // simulator's 38400.
  std::ofstream(home / "ser2net.yaml")
      << "connection: &sensor\n"
      << "  accepter: telnet(rfc2217),tcp,127.0.0.1," << sensorPort << "\n"
      << "  connector: serialdev," << sensorDevice << ",19200n81,local\n"
      << "connection: &output\n"
      << "  accepter: tcp,127.0.0.1," << outputPort << "\n"
      << "  connector: serialdev," << output.devicePath() << ",9600n81,local\n";
  QProcess server;
  // Merged so that the server's error output also appears in the failure message that prints
  // readAll.
  server.setProcessChannelMode(QProcess::MergedChannels);
  // With -n the server stays in the foreground, so this QProcess is the server itself and
  // terminate() reaches it.
  server.start("ser2net", {"-n", "-c", QString::fromStdString((home / "ser2net.yaml").string())});
  ASSERT_TRUE(server.waitForStarted(5000));
  // Listening once a connection to its port is taken.
  ASSERT_TRUE(test::runEventsUntil([&] {
    // A fresh socket for each try, given up to 200 ms. The abort drops the connection at once,
    // ahead of the program's own connection to the same port.
    QTcpSocket knock;
    knock.connectToHost(QHostAddress::LocalHost, sensorPort);
    const bool up = knock.waitForConnected(200);
    knock.abort();
    return up;
  }));

  std::ofstream(home / "Configs" / "serialports.cfg")
      << "COM1=rfc2217://127.0.0.1:" << sensorPort << "\nCOM3=tcp://127.0.0.1:" << outputPort
      << "\n";
  test::writeSettingsFile(home, test::telegramsEveryTick());

  QtKit kit;
  QtSerialPorts ports;
  SystemClock clock;
  auto app = std::make_unique<App>(kit, ports, clock, Paths::under(home, home));
  AppClient client(*app);

  std::string telegrams;
  bool detected = false;
  bool rateAsked = false;
  // Zero is B0, so a line that could never be read fails the comparison with B38400.
  speed_t lineSpeed = 0;
  // The simulator sends only at 38400, and the server's line starts at 19200: nothing is
  // readable until the rate chosen on System Setup has gone through the server.
  QElapsedTimer running;
  running.start();
  bool detectedAt19200 = false;
  QTimer script;
  QObject::connect(&script, &QTimer::timeout, [&] {
    const auto bytes = output.readSome(0);
    // Collected across ticks because a telegram can arrive in pieces: "$HEH" in one read and "DT"
    // in the next are found only once joined.
    telegrams.append(bytes.begin(), bytes.end());
    detected = detected || statusSays(*app, "uHM detected as datasource");
    // Two and a half seconds at the wrong rate give a false detection time to show itself. The
    // result is recorded before the rate changes, since afterwards detection is expected.
    if (!rateAsked && running.elapsed() > 2500) {
      detectedAt19200 = detected;
      rateAsked = true;
      setSensorBaud(*app, sensorRateIndex(38400));
    }
    if (rateAsked) {
      // The simulator's line, as the server set it: the same settings on both ends.
      termios settings{};
      // Settings belong to the terminal, not to a descriptor, so a new open sees what the server
      // set. O_NOCTTY keeps it from becoming the test's controlling terminal, and it is closed
      // again on each tick.
      const int line = ::open(sensorDevice.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      if (line >= 0 && ::tcgetattr(line, &settings) == 0) lineSpeed = ::cfgetospeed(&settings);
      if (line >= 0) ::close(line);
    }
    if (detected && rateAsked && telegrams.find("$HEHDT") != std::string::npos) script.stop();
  });
  script.start(50);
  // On a timeout the script merely stops; the program still exits normally and the expectations
  // below tell what was missing.
  QTimer::singleShot(20000, [&] { script.stop(); });
  QTimer ender;
  // Watches for the script's end, whether by success or by timeout. It stops itself before
  // clicking, so Exit is pressed once.
  QObject::connect(&ender, &QTimer::timeout, [&] {
    if (script.isActive()) return;
    ender.stop();
    for (QPushButton* button : kit.formWidget(kMainForm)->findChildren<QPushButton*>()) {
      if (button->text() == "Exit") button->click();
    }
  });
  ender.start(100);
  EXPECT_EQ(kit.run(client), 0);
  server.terminate();
  server.waitForFinished(5000);

  EXPECT_FALSE(detectedAt19200) << "frames were readable before the rate was changed";
  EXPECT_TRUE(detected) << server.readAll().toStdString();
  EXPECT_TRUE(
      statusSays(*app, "COM1 rfc2217://127.0.0.1:" + std::to_string(sensorPort) + ": connected"));
  EXPECT_NE(telegrams.find("$HEHDT,"), std::string::npos) << "no telegram through the server";
  EXPECT_TRUE(statusSays(*app, " baud changed to 38k4"));
  // cfgetospeed gives a coded speed_t, so the comparison is with the constant B38400 and not with
  // the number 38400.
  EXPECT_EQ(lineSpeed, B38400) << "the rate did not reach the simulator's line";
  fs::remove_all(home);
}

// Clicks the button of that caption on an open form; false when there is none.
bool clickButton(QtKit& kit, std::string_view form, const QString& caption) {
  // Checked first so that a form not open gives false instead of a search through its widgets.
  if (!kit.formExists(form)) return false;
  for (QPushButton* button : kit.formWidget(form)->findChildren<QPushButton*>()) {
    if (button->text() == caption && button->isEnabled()) {
      button->click();
      // Leaves at once, because the click may have closed the form whose buttons are being walked
      // through.
      return true;
    }
  }
  return false;
}

// The ship's gyro on the network: its sentences, heard on a UDP port, are the heading
// calibration's reference.
TEST(DeviceServerRunTest, TheCalibrationTakesItsReferenceFromTheShipsNetwork) {
  const fs::path home = scratchHome("uhmnav-udp-reference");
  const test::SimulatorProcess simulator({"--device", "uhm", "--rate", "20"});
  ASSERT_FALSE(simulator.device().empty());
  // Bound to port 0 to learn a free UDP port, then closed so that the program can listen on it.
  QUdpSocket probe;
  ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
  const quint16 gyroPort = probe.localPort();
  probe.close();
  std::ofstream(home / "Configs" / "serialports.cfg")
      << "COM1=" << simulator.device() << "\nCOM3=udp://127.0.0.1:" << gyroPort << "\n";

  QtKit kit;
  QtSerialPorts ports;
  SystemClock clock;
  auto app = std::make_unique<App>(kit, ports, clock, Paths::under(home, home));
  AppClient client(*app);
  QUdpSocket gyro;
  std::string referenceShown;
  QTimer script;
  // At most one move per tick: wait for good sensor data, open System Setup, open the calibration,
  // then send. The event loop runs between moves, so each form can settle before it is used.
  QObject::connect(&script, &QTimer::timeout, [&] {
    if (!app->state.uhmGood) return;
    if (!kit.formExists(kSetupForm)) {
      clickButton(kit, kMainForm, "Setup");
    } else if (!kit.formExists(kHeadingCalForm)) {
      clickButton(kit, kSetupForm, "Calibrate uHM");
    } else {
      const std::string sentence = "$HEHDT,123.4,T\r\n";
      // Sent again on every tick, because a datagram sent before the program listens is lost. The
      // label is read straight after sending and may still show the previous round, so success can
      // come a tick later.
      gyro.writeDatagram(sentence.data(), static_cast<qint64>(sentence.size()),
                         QHostAddress::LocalHost, gyroPort);
      referenceShown = kit.text(kHeadingCalForm, LiveReferenceLabel);
      if (referenceShown == "123.4") script.stop();
    }
  });
  script.start(100);
  QTimer::singleShot(20000, [&] { script.stop(); });
  QTimer ender;
  QObject::connect(&ender, &QTimer::timeout, [&] {
    if (script.isActive()) return;
    ender.stop();
    // Closed from the innermost form outwards, ending with the main form's Exit. After a timeout
    // some forms may not be open; those calls just return false.
    clickButton(kit, kHeadingCalForm, "Close Window");
    clickButton(kit, kSetupForm, "Close Window");
    clickButton(kit, kMainForm, "Exit");
  });
  ender.start(100);
  EXPECT_EQ(kit.run(client), 0);

  EXPECT_EQ(referenceShown, "123.4");
  EXPECT_TRUE(statusSays(*app, " COM3 opened OK for CAL"));
  EXPECT_TRUE(statusSays(*app, "COM3 udp://127.0.0.1:" + std::to_string(gyroPort) + ": listening"));
  fs::remove_all(home);
}

}  // namespace
}  // namespace uhm
