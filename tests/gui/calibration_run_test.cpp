// A whole heading calibration against the simulator program: its uHM on one pseudo-terminal,
// its reference sentences on another, the program on real widgets and real serial ports. The
// vessel turns, every bin fills, the table is built, sent to the uHM's RAM, read back equal,
// copied to flash and erased again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/app_client.h"
#include "app/shutdown.h"
#include "calibration/calibration_form_controls.h"
#include "calibration/heading_calibration.h"
#include "calibration/lut_quality.h"
#include "core/app.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "display/main_window_controls.h"
#include "gui_script.h"
#include "platform/qt_kit.h"
#include "platform/qt_serial_ports.h"
#include "platform/system_clock.h"
#include "pseudo_terminal.h"
#include "setup/setup_form_controls.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

TEST(CalibrationRunTest, TheSimulatedUhmIsCalibratedAndItsTableKeptInFlash) {
  const fs::path bin(UHM_BIN_DIR);
  const fs::path home = fs::temp_directory_path() / ("uhmnav-cal-" + std::to_string(::getpid()));
  fs::create_directories(home / "Configs");

  // The reference reaches the program through a second terminal, as from a gyro compass.
  test::PseudoTerminal referenceOut;
  test::PseudoTerminal referenceIn;
  std::atomic<bool> relaying = true;
  std::thread relay([&] {
    while (relaying) {
      const auto bytes = referenceOut.read(50);
      if (!bytes.empty()) referenceIn.write(bytes);
    }
  });

  QProcess simulator;
  simulator.start(QString::fromStdString((bin / "uhmsim").string()),
                  {"--device", "uhm", "--rate", "20", "--turn-seconds", "24.7", "--reference",
                   QString::fromStdString(referenceOut.devicePath()), "--watch-stdin"});
  ASSERT_TRUE(simulator.waitForStarted(5000));
  ASSERT_TRUE(simulator.waitForReadyRead(5000));
  const std::string sensorDevice = simulator.readLine().trimmed().toStdString();
  std::ofstream(home / "Configs" / "serialports.cfg")
      << "COM1=" << sensorDevice << "\nCOM3=" << referenceIn.devicePath() << "\n";

  QtKit kit;
  QtSerialPorts ports;
  SystemClock clock;
  auto app = std::make_unique<App>(kit, ports, clock, Paths::under(home, bin));
  AppClient client(*app);
  NavState& s = app->state;
  const auto click = [&](std::string_view form, int control) {
    dispatchEvent(*app, form, control, EventKind::Click, 0);
  };

  LutTable built;
  LutTable ramCopy;
  LutTable flashCopy;
  LutVerdict verdict;
  test::Script script(
      {
          {"the uHM heading flowing", [&] { return s.uhmGood; },
           [&] {
             click(kMainForm, SetupButton);
             click(kSetupForm, CalibrateUhmButton);
           }},
          {"the calibration form", [&] { return kit.formExists(kHeadingCalForm); },
           [&] { click(kHeadingCalForm, StartStopButton); }},
          {"every bin filled", [&] { return missingBins(s.calibration) == 0; },
           [&] {
             click(kHeadingCalForm, StartStopButton);  // stop: "Data Acquisition Completed"
             click(kHeadingCalForm, BuildTableButton);
             built = s.pcLut;
             verdict = judgeTable(s.pcLut, s.calibration);
             click(kHeadingCalForm, TableManagementButton);
             click(kLutManagementForm, PcToRamButton);
             click(kLutManagementForm, ReadTablesButton);
           }},
          {"the RAM table read back", [&] { return s.ramLut.valid == 1; },
           [&] {
             ramCopy = s.ramLut;
             click(kLutManagementForm, RamToFlashButton);
             click(kLutManagementForm, ReadTablesButton);
           }},
          {"the flash table read back", [&] { return s.flashLut.valid == 1; },
           [&] {
             flashCopy = s.flashLut;
             click(kLutManagementForm, EraseUhmTablesButton);
           }},
          {"the erase's second step", [&] { return !s.pendingCommand; },
           [&] { click(kLutManagementForm, ReadTablesButton); }},
          {"both tables read after the erase", [&] { return !s.pendingCommand; }, nullptr},
          {"the answers to the last read", nullptr, nullptr},
      },
      360000);
  script.start([&] { shutdown(*app); });
  EXPECT_EQ(kit.run(client), 0);
  const char* timedOut = script.failed();

  relaying = false;
  relay.join();
  simulator.closeWriteChannel();  // --watch-stdin: the simulator ends with its parent's pipe
  simulator.waitForFinished(5000);
  fs::remove_all(home);

  ASSERT_EQ(timedOut, nullptr) << "waited too long for " << timedOut;
  EXPECT_EQ(built.valid, 1);
  EXPECT_EQ(ramCopy.entries, built.entries);
  EXPECT_EQ(ramCopy.description, built.description);
  EXPECT_EQ(flashCopy.entries, built.entries);
  // The simulated compass is a few degrees off; the table takes nearly all of it away.
  EXPECT_GT(verdict.rmsCorrection, 1.0) << verdict.text;
  EXPECT_LT(verdict.rmsResidual, 0.3) << verdict.text;
  EXPECT_EQ(s.flashLut.valid, 0);  // erased, and the uHM says so when asked
  EXPECT_EQ(s.ramLut.valid, 0);
  std::printf("%s\n", verdict.text.c_str());
}

}  // namespace
}  // namespace uhm
