// The maintenance forms against the simulator program, on real widgets and a real
// pseudo-terminal: each parameter changed on its up-down, sent, and seen coming back from the
// device on the same form; a bias measurement started and stopped and found in the EEPROM
// history; a serial number programmed at the factory; a uMK calibrated. With UHM_SHOT_DIR set,
// a picture of each form is kept there to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QProcess>
#include <QSpinBox>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/app_client.h"
#include "app/shutdown.h"
#include "calibration/calibration_form_controls.h"
#include "core/app.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "display/main_window_controls.h"
#include "gui_script.h"
#include "maintenance/maintenance_form_controls.h"
#include "platform/qt_kit.h"
#include "platform/qt_serial_ports.h"
#include "platform/system_clock.h"
#include "setup/setup_form_controls.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

// The program on one simulated device, with the user's hands on its widgets.
class ProgramOnSimulator {
 public:
  // The device and the process id in the folder's name keep the two tests, and test programs
  // running side by side, out of each other's settings.
  explicit ProgramOnSimulator(const char* device)
      : home_(fs::temp_directory_path() /
              ("uhmnav-maint-" + std::string(device) + std::to_string(::getpid()))) {
    const fs::path bin(UHM_BIN_DIR);
    fs::create_directories(home_ / "Configs");
    simulator_.start(QString::fromStdString((bin / "uhmsim").string()),
                     {"--device", device, "--rate", "20", "--watch-stdin"});
    // The simulator's first line of output names its terminal, so the constructor blocks until
    // there is something to read, at most 5 s for each wait.
    started_ = simulator_.waitForStarted(5000) && simulator_.waitForReadyRead(5000);
    if (started_) {
      // The port map has to be on disk before the program is built on this home. trimmed() takes
      // off the line end, which would otherwise become part of the path.
      std::ofstream(home_ / "Configs" / "serialports.cfg")
          << "COM1=" << simulator_.readLine().trimmed().toStdString() << "\n";
    }
    // Built even when the simulator did not start, so that app() and state() have something to
    // refer to. A test must check started() before it runs any steps.
    app_ = std::make_unique<App>(kit_, ports_, clock_, Paths::under(home_, bin));
    client_ = std::make_unique<AppClient>(*app_);
  }
  ~ProgramOnSimulator() {
    // Closing its standard input is what ends the simulator, which was started with --watch-stdin.
    // The folder is removed only after that wait.
    simulator_.closeWriteChannel();
    simulator_.waitForFinished(5000);
    fs::remove_all(home_);
  }
  ProgramOnSimulator(const ProgramOnSimulator&) = delete;
  ProgramOnSimulator& operator=(const ProgramOnSimulator&) = delete;

  bool started() const { return started_; }
  // Runs the steps; the name of the step that timed out, or nullptr.
  const char* run(std::vector<test::Script::Step> steps, int limitMs) {
    // The script is local, which is enough: kit_.run() blocks until the loop ends, and the timers
    // go with the script afterwards.
    test::Script script(std::move(steps), limitMs);
    // Called after the last step and on a timeout alike, so the loop ends either way.
    script.start([this] { shutdown(*app_); });
    exitCode_ = kit_.run(*client_);
    // Points at the step's own string literal, so it stays valid after the script is gone.
    return script.failed();
  }
  int exitCode() const { return exitCode_; }

  void press(std::string_view form, int control) {
    auto* button = qobject_cast<QAbstractButton*>(kit_.controlWidget(form, control));
    // click() runs the button's handlers before it returns, so a caller may press several controls
    // in a row. If the form is not open or the control is no button, nothing happens, and it shows
    // only when a later step times out.
    if (button != nullptr) button->click();
  }
  void turn(std::string_view form, int control, int value) {
    if (auto* spin = qobject_cast<QSpinBox*>(kit_.controlWidget(form, control))) {
      // The spin box keeps the value within its range, so a number outside it would be sent as the
      // nearest limit.
      spin->setValue(value);
    }
  }
  std::string text(std::string_view form, int control) const { return kit_.text(form, control); }
  bool shows(std::string_view form, int control, const std::string& wanted) const {
    // The text must match in full, units and leading blanks included.
    return kit_.formExists(form) && kit_.text(form, control) == wanted;
  }
  void keepPicture(std::string_view form) {
    const char* folder = std::getenv("UHM_SHOT_DIR");
    QWidget* widget = kit_.formWidget(form);
    // Without UHM_SHOT_DIR no picture is taken. The folder must already exist, since saving does
    // not create it.
    if (folder == nullptr || widget == nullptr) return;
    widget->grab().save(
        QString("%1/%2.png")
            .arg(folder)
            .arg(QString::fromUtf8(form.data(), static_cast<qsizetype>(form.size()))));
  }
  QtKit& kit() { return kit_; }
  App& app() { return *app_; }
  // Refers into app_, which lives as long as this object, so a test may still read the state after
  // run() has returned.
  NavState& state() { return app_->state; }

 private:
  fs::path home_;
  QProcess simulator_;
  bool started_ = false;
  QtKit kit_;
  QtSerialPorts ports_;
  SystemClock clock_;
  // Declared after the kit, ports and clock it is built on, and the client after the app, so that
  // destruction in reverse order takes the users down first.
  std::unique_ptr<App> app_;
  std::unique_ptr<AppClient> client_;
  int exitCode_ = -1;
};

using Step = test::Script::Step;

TEST(MaintenanceFormsRunTest, ParametersSentFromTheFormsComeBackFromTheDevice) {
  ProgramOnSimulator p("urt");
  ASSERT_TRUE(p.started());
  NavState& s = p.state();
  const auto setupButton = [&](int button) {
    // `button` is copied, because the step runs long after setupButton has returned. Only the
    // first step needs this helper: the setup form stays open behind the others, and later steps
    // press its buttons directly.
    return [&p, button] {
      p.press(kMainForm, SetupButton);
      p.press(kSetupForm, button);
    };
  };
  const auto closeAfterPicture = [&](std::string_view form, int closeButton) {
    return [&p, form, closeButton] {
      // The picture comes first, while the form still exists.
      p.keepPicture(form);
      p.press(form, closeButton);
    };
  };
  std::size_t biasRecordsBefore = 0;
  // Each value is sent in one step and awaited in the next on the label that shows the device's
  // report, not on the up-down that was turned. A step with nullptr as its condition acts in the
  // same pass as the one before it.
  const char* timedOut = p.run(
      {
          {"the uRT reporting its parameters",
           [&] { return s.dataSource == DataSource::Urt && s.latitude == 505; },
           setupButton(SetLatitudeButton)},
          {"the latitude form", [&] { return p.kit().formExists(kLatitudeForm); },
           [&] {
             // Tenths of a degree, negative for south: -523 is shown as 52.3° S. It differs from
             // the 505 reported at the start, so the label cannot match before the change.
             p.turn(kLatitudeForm, LatitudeUpDown, -523);
             p.press(kLatitudeForm, SendLatitudeButton);
           }},
          {"the new latitude reported",
           [&] { return p.shows(kLatitudeForm, LatitudeLabel, "52.3\u00B0 S"); },
           closeAfterPicture(kLatitudeForm, LatitudeCloseButton)},
          {"back on the setup form", nullptr, [&] { p.press(kSetupForm, SetBiasButton); }},
          {"the bias form", [&] { return p.kit().formExists(kBiasForm); },
           [&] {
             // Tenths of a degree per hour, negative for CCW: -30 comes back as 3.0°/hr CCW.
             p.turn(kBiasForm, UserBiasUpDown, -30);
             p.press(kBiasForm, SendUserBiasButton);
             p.press(kBiasForm, SelectUserBiasButton);
           }},
          {"the user bias reported and in use",
           [&] {
             // Two commands were sent, the value and its selection, so both effects are awaited.
             return p.shows(kBiasForm, UserBiasLabel, "3.0\u00B0/hr CCW") && s.biasSelection == 2;
           },
           closeAfterPicture(kBiasForm, BiasCloseButton)},
          {"to the slaving rate", nullptr, [&] { p.press(kSetupForm, SlavingRateButton); }},
          {"the slaving-rate form", [&] { return p.kit().formExists(kSlavingRateForm); },
           [&] {
             // Tenths again: 455 is reported as 45.5° / hr.
             p.turn(kSlavingRateForm, SlavingRateUpDown, 455);
             p.press(kSlavingRateForm, SendSlavingRateButton);
           }},
          {"the new rate reported",
           [&] { return p.shows(kSlavingRateForm, SlavingRateLabel, "45.5\u00B0 / hr"); },
           closeAfterPicture(kSlavingRateForm, SlavingCloseButton)},
          {"to the offsets", nullptr, [&] { p.press(kSetupForm, UrtOffsetsButton); }},
          {"the offsets form", [&] { return p.kit().formExists(kOffsetsForm); },
           [&] {
             p.turn(kOffsetsForm, NsgOffsetToSendUpDown, 40);
             p.press(kOffsetsForm, SendNsgOffsetButton);
           }},
          {"the NSG offset reported", [&] { return p.shows(kOffsetsForm, NsgOffsetLabel, "4.0"); },
           closeAfterPicture(kOffsetsForm, OffsetsCloseButton)},
          {"to the EEPROM", nullptr, [&] { p.press(kSetupForm, EepromButton); }},
          {"the system record", [&] { return p.shows(kEepromForm, SerialNumberValue, "2345"); },
           [&] { p.press(kEepromForm, RefreshBiasButton); }},
          {"the bias history",
           [&] { return p.kit().reportRowCount(kEepromForm, BiasRecordList) > 0; },
           [&] {
             // Kept for the comparison after the measurement, which must add exactly one record.
             biasRecordsBefore =
                 static_cast<std::size_t>(p.kit().reportRowCount(kEepromForm, BiasRecordList));
             p.press(kEepromForm, EepromCloseButton);
             p.press(kSetupForm, MeasureBiasButton);
           }},
          {"both measurement forms",
           [&] {
             // One button on the setup form opens both forms, and the next step needs both.
             return p.kit().formExists(kMeasureBiasForm) && p.kit().formExists(kBiasDataForm);
           },
           [&] { p.press(kMeasureBiasForm, StartMeasurementButton); }},
          {"the measurement running",
           [&] {
             // Only the first stage is awaited. The measurement is stopped within it, so its five
             // minutes do not count against the script's limit of 60 s.
             return p.shows(kBiasDataForm, MeasurementStatusValue,
                            " Acquiring first data (5 mins)");
           },
           [&] {
             p.keepPicture(kMeasureBiasForm);
             p.keepPicture(kBiasDataForm);
             p.press(kMeasureBiasForm, StopMeasurementButton);
           }},
          {"the measurement stopped",
           [&] {
             return p.shows(kBiasDataForm, MeasurementStatusValue, " Measurement stopped by User");
           },
           [&] {
             p.press(kMeasureBiasForm, MeasureCloseButton);
             // The EEPROM form was closed before the measurement, so it is opened again and its
             // history asked for anew. The presses after this one need the form to be there as
             // soon as the click returns.
             p.press(kSetupForm, EepromButton);
             p.press(kEepromForm, RefreshSystemButton);
             p.press(kEepromForm, RefreshBiasButton);
           }},
          {"the stopped measurement in the history",
           [&] {
             // Exactly one more than before: a stopped measurement is recorded, and only once.
             return p.kit().formExists(kEepromForm) &&
                    static_cast<std::size_t>(p.kit().reportRowCount(kEepromForm, BiasRecordList)) ==
                        biasRecordsBefore + 1;
           },
           [&] {
             p.keepPicture(kEepromForm);
             p.press(kEepromForm, EepromCloseButton);
             // Handed to the program as an event on the setup form, with no widget clicked.
             dispatchEvent(p.app(), kSetupForm, FactorySetupKey, EventKind::Click, 0);
           }},
          {"the factory form", [&] { return p.kit().formExists(kFactoryForm); },
           [&] {
             p.turn(kFactoryForm, UrtSerialUpDown, 4321);
             // The click returns only when the question has been answered, which the script's
             // separate box timer does.
             p.press(kFactoryForm, SendUrtSerialButton);  // asks first: answered Yes
           }},
          {"the new serial number reported", [&] { return s.urtSerialNumber == 4321; },
           closeAfterPicture(kFactoryForm, FactoryCloseButton)},
      },
      60000);
  // Stops here on a timeout, naming the step that was still waiting.
  ASSERT_EQ(timedOut, nullptr) << "waited too long for " << timedOut;
  EXPECT_EQ(p.exitCode(), 0);
}

TEST(MaintenanceFormsRunTest, TheUmkCalibratesItselfAndItsTableIsDrawn) {
  ProgramOnSimulator p("umk");
  ASSERT_TRUE(p.started());
  NavState& s = p.state();
  const char* timedOut = p.run(
      {
          {"the uMK flowing", [&] { return s.dataSource == DataSource::Umk; },
           [&] {
             p.press(kMainForm, SetupButton);
             p.press(kSetupForm, CalibrateUmkButton);
           }},
          {"the calibration form", [&] { return p.kit().formExists(kMagCalForm); },
           [&] { p.press(kMagCalForm, StartMagCalButton); }},
          {"progress reports", [&] { return s.magCal.packetCount >= 40; },
           [&] {
             // At least 40 progress packets have come by now, which gives the table readings to be
             // checked at the end.
             p.press(kMagCalForm, StopMagCalButton);
             p.press(kMagCalForm, RequestMagTableButton);
           }},
          {"the device's table", [&] { return s.umkCalTableFrame[2] == 0x87; },
           [&] {
             // Taken after the table's frame has arrived, so that the picture can show it.
             p.keepPicture(kMagCalForm);
             p.press(kMagCalForm, SaveMagTableButton);  // asks first: answered Yes
           }},
          {"the save sent",
           [&] {
             // This is the form's own status line: it tells that the command went out, not that
             // the device has stored the table.
             return p.text(kMagCalForm, MagCalStatusLabel) ==
                    "Sending 'Save Look-Up Table' command";
           },
           [&] { p.press(kMagCalForm, MagCalCloseButton); }},
      },
      30000);
  ASSERT_EQ(timedOut, nullptr) << "waited too long for " << timedOut;
  int readings = 0;
  // The sum over all entries only has to be above zero; how the readings spread over the table is
  // not checked.
  for (const MagCalEntry& entry : s.magCal.entries)
    readings += entry.readings;
  EXPECT_GT(readings, 0);
  EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace
}  // namespace uhm
