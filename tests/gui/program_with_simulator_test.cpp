// The real programs end to end: uhmsim sends a uRT on one pseudo-terminal, uhmnav started from
// its binary re-sends the heading as NMEA sentences on another.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "pseudo_terminal.h"
#include "settings_file_writer.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

TEST(ProgramWithSimulatorTest, TelegramsCarryTheSimulatedHeading) {
  const fs::path bin(UHM_BIN_DIR);
  const fs::path home = fs::temp_directory_path() / ("uhmnav-e2e-" + std::to_string(::getpid()));
  fs::create_directories(home / "Configs");

  QProcess simulator;
  simulator.start(QString::fromStdString((bin / "uhmsim").string()),
                  {"--device", "urt", "--rate", "20", "--watch-stdin"});
  ASSERT_TRUE(simulator.waitForStarted(5000));
  ASSERT_TRUE(simulator.waitForReadyRead(5000));
  const std::string sensorDevice = simulator.readLine().trimmed().toStdString();

  test::PseudoTerminal output;
  std::ofstream(home / "Configs" / "serialports.cfg")
      << "COM1=" << sensorDevice << "\nCOM3=" << output.devicePath() << "\n";
  test::writeSettingsFile(home, test::telegramsEveryTick());

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(environment);
  program.start(QString::fromStdString((bin / "uhmnav").string()),
                {"--home", QString::fromStdString(home.string())});
  ASSERT_TRUE(program.waitForStarted(5000));

  std::string received;
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < 4000) {
    const auto chunk = output.read(100);
    received.append(chunk.begin(), chunk.end());
  }
  program.terminate();  // SIGTERM: the program's own shutdown
  EXPECT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitCode(), 0);
  simulator.closeWriteChannel();  // its parent has gone: it ends by itself
  EXPECT_TRUE(simulator.waitForFinished(5000));
  fs::remove_all(home);

  // Every sentence is a well-formed HEHDT with a correct checksum; the headings follow the
  // simulated vessel, which turns six degrees a second.
  const std::regex sentence(R"(\$HEHDT,(\d+\.\d),T\*([0-9A-F]{2})\r\n)");
  std::vector<double> headings;
  for (std::sregex_iterator it(received.begin(), received.end(), sentence), end; it != end; ++it) {
    const std::string body = "HEHDT," + (*it)[1].str() + ",T";
    unsigned checksum = 0;
    for (const char c : body)
      checksum ^= static_cast<unsigned char>(c);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", checksum);
    EXPECT_EQ((*it)[2].str(), hex);
    headings.push_back(std::stod((*it)[1].str()));
  }
  ASSERT_GE(headings.size(), 20u) << received.substr(0, 200);
  double turned = headings.back() - headings.front();
  if (turned < 0) turned += 360.0;
  EXPECT_GT(turned, 3.0);
  EXPECT_LT(turned, 90.0);
}

}  // namespace
}  // namespace uhm
