// Whole heading calibrations against the simulator program: its uHM on one pseudo-terminal,
// its reference sentences on another, the program on real widgets and real serial ports. The
// vessel turns a circle every 23 s with the uHM sending at 20 Hz; every bin fills, the table
// is built, sent to the uHM's RAM and read back equal, a verification swing is run, and the
// simulator, which knows the true heading, says how far the uHM is from it with the table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "app/app_client.h"
#include "app/shutdown.h"
#include "calibration/calibration_form_controls.h"
#include "calibration/heading_calibration.h"
#include "calibration/lut_quality.h"
#include "calibration/verification_swing.h"
#include "core/app.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "display/main_window_controls.h"
#include "gui_script.h"
#include "platform/qt_kit.h"
#include "platform/qt_serial_ports.h"
#include "platform/sqlite_service_history.h"
#include "platform/system_clock.h"
#include "pseudo_terminal.h"
#include "setup/setup_form_controls.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

// What the simulator says of a turn: "uhmsim: turn error 0.150 deg RMS, largest +1.095 deg, ...,
// RAM table on".
struct TurnError {
  double rms = 0;
  double largest = 0;
};

std::optional<TurnError> tableTurnError(const std::string& line) {
  TurnError error;
  if (line.find("RAM table on") == std::string::npos ||
      std::sscanf(line.c_str(), "uhmsim: turn error %lf deg RMS, largest %lf", &error.rms,
                  &error.largest) != 2) {
    return std::nullopt;
  }
  return error;
}

// The latency the verdict reads from turns both ways: "the reference appears 38 ms late".
std::optional<int> latencyTold(const std::string& verdict) {
  const std::size_t at = verdict.find("the reference appears ");
  int milliseconds = 0;
  char way[8] = {};
  if (at == std::string::npos ||
      std::sscanf(verdict.c_str() + at, "the reference appears %d ms %7s", &milliseconds, way) !=
          2) {
    return std::nullopt;
  }
  return std::string(way) == "early" ? -milliseconds : milliseconds;
}

struct RunSetup {
  QStringList simulatorOptions;
  int latencySetMs = 0;
  bool keepInFlash = false;  // then copy the table to flash and erase both again
};

struct RunResult {
  const char* timedOut = nullptr;
  LutTable built;
  LutTable ramCopy;
  LutTable flashCopy;
  LutVerdict verdict;
  VerificationFigures verification;
  std::optional<TurnError> withTable;
  bool erased = false;
  // The service history the run left, read back from its file.
  std::vector<HistoryDeviceRow> devices;
  std::vector<HistoryEvent> events;
};

RunResult calibrate(const RunSetup& setup) {
  const fs::path bin(UHM_BIN_DIR);
  const fs::path home = fs::temp_directory_path() / ("uhmnav-cal-" + std::to_string(::getpid()));
  fs::create_directories(home / "Configs");
  std::ofstream(home / "Configs" / "calibration.cfg")
      << "reference-latency-ms = " << setup.latencySetMs << "\n";

  // The reference reaches the program through a second terminal, as from a gyro compass,
  // passed on the moment it comes.
  test::PseudoTerminal referenceOut;
  test::PseudoTerminal referenceIn;
  std::atomic<bool> relaying = true;
  std::thread relay([&] {
    while (relaying) {
      const auto bytes = referenceOut.readSome(50);
      if (!bytes.empty()) referenceIn.write(bytes);
    }
  });

  QProcess simulator;
  simulator.start(QString::fromStdString((bin / "uhmsim").string()),
                  QStringList{"--device", "uhm", "--rate", "20", "--turn-seconds", "23",
                              "--reference", QString::fromStdString(referenceOut.devicePath()),
                              "--report-error", "--watch-stdin"} +
                      setup.simulatorOptions);
  RunResult result;
  if (!simulator.waitForStarted(5000) || !simulator.waitForReadyRead(5000)) {
    result.timedOut = "the simulator";
    relaying = false;
    relay.join();
    return result;
  }
  const std::string sensorDevice = simulator.readLine().trimmed().toStdString();
  std::ofstream(home / "Configs" / "serialports.cfg")
      << "COM1=" << sensorDevice << "\nCOM3=" << referenceIn.devicePath() << "\n";

  QtKit kit;
  QtSerialPorts ports;
  SystemClock clock;
  auto app = std::make_unique<App>(kit, ports, clock, Paths::under(home, bin));
  const SqliteServiceHistory::Opening history =
      SqliteServiceHistory::open(app->paths.historyFolder / "service.sqlite", "2026-12-18");
  app->history = history.history.get();
  AppClient client(*app);
  NavState& s = app->state;
  const auto click = [&](std::string_view form, int control) {
    dispatchEvent(*app, form, control, EventKind::Click, 0);
  };

  std::vector<test::Script::Step> steps = {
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
         result.built = s.pcLut;
         result.verdict = judgeTable(s.pcLut, s.calibration);
         click(kHeadingCalForm, TableManagementButton);
         click(kLutManagementForm, PcToRamButton);
         click(kLutManagementForm, ReadTablesButton);
       }},
      {"the RAM table read back", [&] { return s.ramLut.valid == 1; },
       [&] {
         result.ramCopy = s.ramLut;
         click(kLutManagementForm, ManagementCloseButton);
         click(kHeadingCalForm, VerifyButton);
       }},
      {"a full turn with the table in RAM, told by the simulator and verified",
       [&] {
         while (simulator.canReadLine() && !result.withTable) {
           const std::string line = simulator.readLine().toStdString();
           std::printf("%s", line.c_str());
           result.withTable = tableTurnError(line);
         }
         return result.withTable && s.verification.state == 2;
       },
       [&] { result.verification = judgeVerification(s.verification, s.calibration); }},
  };
  if (setup.keepInFlash) {
    steps.push_back({"the table management form", nullptr, [&] {
                       click(kHeadingCalForm, TableManagementButton);
                       click(kLutManagementForm, RamToFlashButton);
                       click(kLutManagementForm, ReadTablesButton);
                     }});
    steps.push_back({"the flash table read back", [&] { return s.flashLut.valid == 1; },
                     [&] {
                       result.flashCopy = s.flashLut;
                       click(kLutManagementForm, EraseUhmTablesButton);
                     }});
    steps.push_back({"the erase's second step", [&] { return !s.pendingCommand; },
                     [&] { click(kLutManagementForm, ReadTablesButton); }});
    steps.push_back(
        {"both tables read after the erase", [&] { return !s.pendingCommand; }, nullptr});
    steps.push_back({"the answers to the last read", nullptr,
                     [&] { result.erased = s.flashLut.valid == 0 && s.ramLut.valid == 0; }});
  }
  test::Script script(std::move(steps), 360000);
  script.start([&] { shutdown(*app); });
  EXPECT_EQ(kit.run(client), 0);
  result.timedOut = script.failed();

  relaying = false;
  relay.join();
  simulator.closeWriteChannel();  // --watch-stdin: the simulator ends with its parent's pipe
  simulator.waitForFinished(5000);
  if (history.history) {
    const SqliteServiceHistory::Opening again =
        SqliteServiceHistory::open(home / "History" / "service.sqlite", "2026-12-18");
    if (again.history) {
      result.devices = again.history->devices();
      if (!result.devices.empty()) result.events = again.history->events(result.devices[0].id);
    }
  }
  fs::remove_all(home);
  std::printf("%s\n%s\n", result.verdict.text.c_str(), result.verification.text.c_str());
  return result;
}

// What a good table leaves of the compass's 2.4° RMS on a shared two-core machine under the
// sanitizers: 0.13-0.19° alone, up to 0.253° in a full run even with nothing beside it (a
// sample or two a tick late at the fast turns the test makes). A table that corrects nothing
// leaves 2.4°, one a degree out more than 1°. The fit's residual the same way: 0.16° alone,
// up to 0.36° in a full run.
constexpr double kGoodTableRms = 0.3;
constexpr double kGoodResidualRms = 0.4;

std::string member(const std::string& json, const std::string& name) {
  const std::size_t at = json.find("\"" + name + "\":");
  if (at == std::string::npos) return {};
  const std::size_t from = at + name.size() + 3;
  return json.substr(from, json.find_first_of(",}", from) - from);
}

// The service history holds the run as it happened, for the uHM on its port: the
// calibration with the very table built, the table sent and read back, the swing with the
// figures the form showed, the copy to flash and the erase, and the link's session.
void expectTheRunInTheHistory(const RunResult& run) {
  ASSERT_EQ(run.devices.size(), 1u);
  EXPECT_EQ(run.devices[0].device.type, "uHM");
  // A uHM sending standard frames names no serial number: it is known by its port.
  EXPECT_EQ(run.devices[0].device.port.rfind("COM1=/dev/", 0), 0u) << run.devices[0].device.port;
  std::vector<std::string> kinds;
  for (const HistoryEvent& event : run.events) {
    if (event.kind != "parametersRead") kinds.push_back(event.kind);
  }
  // The flash is read only once it holds a table: the first read and the one after the erase
  // answer with empty ones, which are not news. The link's session is at its first frame's
  // time, brought up to date to its end.
  const std::vector<std::string> expected = {"linkSession", "calibration",  "tableSent",
                                             "tableRead",   "verification", "tableCopiedToFlash",
                                             "tableRead",   "tableRead",    "tablesErased"};
  EXPECT_EQ(kinds, expected);
  const auto find = [&](const std::string& kind) -> const HistoryEvent* {
    for (const HistoryEvent& event : run.events) {
      if (event.kind == kind) return &event;
    }
    return nullptr;
  };
  const HistoryEvent* calibration = find("calibration");
  ASSERT_NE(calibration, nullptr);
  std::string tenths = "[";
  for (const std::int16_t entry : run.built.entries)
    tenths += (tenths.size() > 1 ? "," : "") + std::to_string(entry);
  tenths += "]";
  EXPECT_NE(calibration->details.find("\"tenths\":" + tenths), std::string::npos);
  EXPECT_EQ(member(calibration->details, "binsFilled"), "360");
  char residual[32];
  std::snprintf(residual, sizeof residual, "%.3f", run.verdict.rmsResidual);
  EXPECT_EQ(member(calibration->details, "rmsResidual"), residual);
  EXPECT_EQ(member(find("tableSent")->details, "builtByCalibration"), "true");
  const HistoryEvent* verification = find("verification");
  ASSERT_NE(verification, nullptr);
  char after[32];
  std::snprintf(after, sizeof after, "%.3f", run.verification.rmsAfter);
  EXPECT_EQ(member(verification->details, "rmsAfter"), after);
  EXPECT_GT(std::stol(member(find("linkSession")->details, "frames")), 1000);
}

// The table takes nearly all the compass's error away, the uHM keeps it in RAM and flash, and
// the program's own swing agrees with the truth the simulator knows.
TEST(CalibrationRunTest, TheSimulatedUhmIsCalibratedVerifiedAndItsTableKeptInFlash) {
  const RunResult run = calibrate({{}, 0, true});
  ASSERT_EQ(run.timedOut, nullptr) << "waited too long for " << run.timedOut;
  EXPECT_EQ(run.built.valid, 1);
  EXPECT_EQ(run.ramCopy.entries, run.built.entries);
  EXPECT_EQ(run.ramCopy.description, run.built.description);
  EXPECT_EQ(run.flashCopy.entries, run.built.entries);
  EXPECT_TRUE(run.erased);  // and the uHM says so when asked
  EXPECT_GT(run.verdict.rmsCorrection, 1.0) << run.verdict.text;
  EXPECT_LT(run.verdict.rmsResidual, kGoodResidualRms) << run.verdict.text;
  ASSERT_TRUE(run.withTable);
  EXPECT_LE(run.withTable->rms, kGoodTableRms);
  ASSERT_TRUE(run.verification.beforeKnown) << run.verification.text;
  EXPECT_LE(run.verification.rmsAfter, run.verification.rmsBefore / 3) << run.verification.text;
  expectTheRunInTheHistory(run);
}

// A reference gyro telling its heading 40 ms late, the vessel turning back every two turns:
// with the latency set the table is as good as with a prompt reference, and the verdict reads
// the latency from the turns both ways.
TEST(CalibrationRunTest, ALateReferenceWithItsLatencySetCalibratesAsWellAndIsTold) {
  const RunResult run =
      calibrate({{"--reference-delay", "40", "--turn-reverse-every", "2"}, 40, false});
  ASSERT_EQ(run.timedOut, nullptr) << "waited too long for " << run.timedOut;
  ASSERT_TRUE(run.withTable);
  EXPECT_LE(run.withTable->rms, kGoodTableRms);
  const std::optional<int> latency = latencyTold(run.verdict.text);
  ASSERT_TRUE(latency) << run.verdict.text;
  EXPECT_NEAR(*latency, 40, 10) << run.verdict.text;
  EXPECT_LE(run.verification.rmsAfter, run.verification.rmsBefore / 3) << run.verification.text;
}

}  // namespace
}  // namespace uhm
