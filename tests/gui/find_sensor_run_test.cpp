// uhmnav --find-sensor against pseudo-terminals: one carries the simulator's uHM, one line
// noise, one nothing, one is held exclusively by another program, and one port of the map
// names no device. The program names the device, tells each of the others as it is, and
// leaves the held port untouched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QProcess>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pseudo_terminal.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

struct FindSensorRun {
  int exitCode = -1;
  std::string output;
};

FindSensorRun findSensor(const fs::path& home) {
  QProcess program;
  program.start(QString::fromStdString((fs::path(UHM_BIN_DIR) / "uhmnav").string()),
                {"--home", QString::fromStdString(home.string()), "--find-sensor"});
  FindSensorRun run;
  if (!program.waitForFinished(120000)) return run;
  run.exitCode = program.exitCode();
  run.output = program.readAllStandardOutput().toStdString();
  return run;
}

TEST(FindSensorRunTest, TheSensorIsFoundAndEveryOtherPortToldAsItIs) {
  const fs::path home = fs::temp_directory_path() / ("uhmnav-find-" + std::to_string(::getpid()));
  fs::create_directories(home / "Configs");

  test::PseudoTerminal silent;
  test::PseudoTerminal noisy;
  test::PseudoTerminal held;
  std::atomic<bool> noising = true;
  std::thread noise([&] {
    std::uint32_t seed = 12345;
    while (noising) {
      std::vector<std::uint8_t> bytes(64);
      for (std::uint8_t& byte : bytes) {
        seed = seed * 1103515245U + 12345U;
        byte = static_cast<std::uint8_t>(seed >> 16);
      }
      noisy.write(bytes);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  // Another program has the port, exclusively, and bytes are waiting for it.
  const int holder = ::open(held.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::ioctl(holder, TIOCEXCL), 0);
  held.write({'m', 'i', 'n', 'e', '\n'});

  QProcess simulator;
  simulator.start(QString::fromStdString((fs::path(UHM_BIN_DIR) / "uhmsim").string()),
                  {"--device", "uhm", "--rate", "10", "--watch-stdin"});
  ASSERT_TRUE(simulator.waitForStarted(5000));
  ASSERT_TRUE(simulator.waitForReadyRead(5000));
  const std::string sensor = simulator.readLine().trimmed().toStdString();

  std::ofstream(home / "Configs" / "serialports.cfg")
      << "COM1=" << silent.devicePath() << "\nCOM2=" << noisy.devicePath()
      << "\nCOM3=" << held.devicePath() << "\nCOM4=" << sensor << "\nCOM5=/dev/uhm-no-such-port\n";
  const FindSensorRun found = findSensor(home);

  simulator.closeWriteChannel();
  simulator.waitForFinished(5000);
  // Without the sensor the search finds none. (The simulator's terminal is not named again:
  // another program may have been given its number by now.)
  std::ofstream(home / "Configs" / "serialports.cfg")
      << "COM1=" << silent.devicePath() << "\nCOM2=" << noisy.devicePath()
      << "\nCOM3=" << held.devicePath() << "\n";
  const FindSensorRun none = findSensor(home);
  noising = false;
  noise.join();

  char waiting[16] = {};
  const ssize_t kept = ::read(holder, waiting, sizeof waiting);
  ::close(holder);
  fs::remove_all(home);

  EXPECT_EQ(found.exitCode, 0) << found.output;
  for (const std::string& line : {
           "COM1 " + silent.devicePath() + ": nothing received\n",
           "COM2 " + noisy.devicePath() +
               ": bytes but no frames at any rate (noise, or another kind of device)\n",
           "COM3 " + held.devicePath() + ": busy (in use by another program), not tried\n",
           "COM4 " + sensor + ": uHM at 19200 baud, N,8,1\n",
           std::string("COM5 /dev/uhm-no-such-port: not present\n"),
       }) {
    EXPECT_NE(found.output.find(line), std::string::npos) << line << "in\n" << found.output;
  }
  EXPECT_EQ(none.exitCode, 1) << none.output;
  EXPECT_NE(none.output.find("COM2 " + noisy.devicePath() + ": bytes but no frames"),
            std::string::npos)
      << none.output;
  // What was waiting for the holder is still there, and its port still its own.
  EXPECT_EQ(std::string(waiting, static_cast<std::size_t>(std::max<ssize_t>(kept, 0))), "mine\n");
}

}  // namespace
}  // namespace uhm
