// The data forms against the simulator program, one run per device: the program on real
// widgets and a real pseudo-terminal, "Show Data" pressed as a user presses it, the forms
// filled from what the simulated device sends, and closed by their own buttons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QProcess>
#include <filesystem>
#include <fstream>

#include "app/app_client.h"
#include "app/shutdown.h"
#include "core/app.h"
#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "gui_script.h"
#include "maintenance/data_form_controls.h"
#include "platform/qt_kit.h"
#include "platform/qt_serial_ports.h"
#include "platform/system_clock.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

// One control and the exact text it must end up showing. The form name is a view, so it has to
// point at storage that outlives the table, as the form name constants do.
struct Expected {
  std::string_view form;
  int control;
  std::string text;
};

// The device name does several jobs: simulator argument, part of the scratch folder's name, suffix
// of the test's name and the check for "ubx" at the end. It must therefore stay a name the
// simulator accepts and hold only letters, digits or underscores.
struct DeviceRun {
  const char* device;
  std::string_view sensorForm;  // the form Show Data opens beside any uBX form
  int closeButton;
  std::vector<Expected> texts;  // once every page has come round
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct; without it a failure would print the parameter as raw bytes.
void PrintTo(const DeviceRun& run, std::ostream* out) {
  *out << run.device;
}

class DataFormsRunTest : public ::testing::TestWithParam<DeviceRun> {};

TEST_P(DataFormsRunTest, ShowDataFillsTheFormsFromTheDeviceAndCloseTakesThemAway) {
  const DeviceRun& run = GetParam();
  const fs::path bin(UHM_BIN_DIR);
  // Device and process id keep parallel runs apart: "urt" in process 4321 gets
  // uhmnav-forms-urt4321.
  const fs::path home = fs::temp_directory_path() /
                        ("uhmnav-forms-" + std::string(run.device) + std::to_string(::getpid()));
  fs::create_directories(home / "Configs");

  QProcess simulator;
  simulator.start(QString::fromStdString((bin / "uhmsim").string()),
                  {"--device", run.device, "--rate", "20", "--watch-stdin"});
  ASSERT_TRUE(simulator.waitForStarted(5000));
  // The simulator's first line of output is the device path for COM1, so nothing can be configured
  // before it has arrived.
  ASSERT_TRUE(simulator.waitForReadyRead(5000));
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // App is built. Trimming drops the newline that readLine keeps.
  std::ofstream(home / "Configs" / "serialports.cfg")
      << "COM1=" << simulator.readLine().trimmed().toStdString() << "\n";

  QtKit kit;
  QtSerialPorts ports;
  SystemClock clock;
  auto app = std::make_unique<App>(kit, ports, clock, Paths::under(home, bin));
  AppClient client(*app);
  // A reference, not a copy: the script's conditions must see the state change while the event
  // loop runs.
  const NavState& s = app->state;
  // The user's mouse on the real button.
  const auto press = [&](std::string_view form, int control) {
    // The cast gives null for a missing control as well as for one that is not a button. The
    // assertion then leaves only this lambda, and the calling step carries on.
    auto* button = qobject_cast<QAbstractButton*>(kit.controlWidget(form, control));
    ASSERT_NE(button, nullptr) << form << " " << control;
    button->click();
  };
  // All texts must match in the same check; a text that a later page overwrites would keep this
  // from coming true.
  const auto allShown = [&] {
    for (const Expected& e : run.texts) {
      if (kit.text(e.form, e.control) != e.text) return false;
    }
    return true;
  };

  // Filled in while the forms are open and judged after the loop has ended, when the widgets can
  // no longer be asked.
  std::vector<std::string> shown;
  std::string captionWhileOpen;
  std::string captionAfterClose;
  bool ubxFormShown = false;
  bool modesFormShown = false;
  bool ubxFormStays = false;
  bool sensorFormGone = false;
  std::int32_t packetsAtClose = 0;
  test::Script script(
      {
          {"the device detected, and a uBX's mode",
           [&] {
             // A negative heading mode means not yet known. The mode decides which sensor form
             // opens beside the uBX form, so the button waits for it; for other devices a detected
             // source is enough.
             return s.dataSource != DataSource::None &&
                    (!isUbx(s.dataSource) || s.ubxHeadingMode >= 0);
           },
           [&] { press(kMainForm, ShowDataButton); }},
          {"every page shown", allShown,
           [&] {
             for (const Expected& e : run.texts)
               shown.push_back(kit.text(e.form, e.control));
             captionWhileOpen = kit.text(kMainForm, ShowDataButton);
             ubxFormShown = kit.formExists(kUbxDataForm);
             // Pressing on a form that does not exist would fail the test, and only the uBX run
             // has this one.
             if (ubxFormShown) press(kUbxDataForm, ShowOtherModesButton);
             modesFormShown = kit.formExists(kUbxModesForm);
             // The open caption has to be read before this press, and the four values below
             // straight after it, so the closing must take effect within the click itself.
             press(run.sensorForm, run.closeButton);
             ubxFormStays = kit.formExists(kUbxDataForm);
             sensorFormGone = !kit.formExists(run.sensorForm);
             captionAfterClose = kit.text(kMainForm, ShowDataButton);
             packetsAtClose = s.goodPacketCount;
           }},
          {"a few more frames with the form gone",
           [&] { return s.goodPacketCount > packetsAtClose + 5; }, nullptr},
      },
      20000);
  script.start([&] { shutdown(*app); });
  EXPECT_EQ(kit.run(client), 0);
  // Null when every step was reached, otherwise the name of the step that was not. It is asserted
  // only after the simulator and folder are cleared away, so a timeout leaves neither behind.
  const char* timedOut = script.failed();
  simulator.closeWriteChannel();
  simulator.waitForFinished(5000);
  fs::remove_all(home);

  ASSERT_EQ(timedOut, nullptr) << "waited too long for " << timedOut;
  // Indexing relies on the assertion above: a run that timed out before the second step would have
  // left the list empty.
  for (std::size_t i = 0; i < run.texts.size(); ++i)
    EXPECT_EQ(shown[i], run.texts[i].text) << run.texts[i].control;
  EXPECT_EQ(captionWhileOpen, "Hide Data");
  EXPECT_TRUE(sensorFormGone);
  EXPECT_EQ(s.openDataForm, DataForm::None);
  EXPECT_EQ(captionAfterClose, "Show Data");
  // Behind a uBX its own form opens too, and stays when the sensor form closes.
  const bool ubx = std::string_view(run.device) == "ubx";
  // Comparing with the flag also checks the other devices, where all three must be false.
  EXPECT_EQ(ubxFormShown, ubx);
  EXPECT_EQ(modesFormShown, ubx);
  EXPECT_EQ(ubxFormStays, ubx);
}

// What the simulated devices report about themselves, as their forms show it.
const DeviceRun kRuns[] = {
    {"uhm",
     kUhmDataForm,
     kUhmFormBase + CloseButtonOffset,
     {{kUhmDataForm, UncorrectedHeadingBox, "OFF"},  // no correction table loaded
      {kUhmDataForm, kUhmFormBase + VersionOffset, "version 3.00b"}}},
    {"urt",
     kUrtDataForm,
     kUrtFormBase + CloseButtonOffset,
     {{kUrtDataForm, GyroSerialBox, "2345"},
      {kUrtDataForm, GyroFirmwareBox, "a1.02"},
      {kUrtDataForm, HoursRunBox, "1501h 01m"},
      {kUrtDataForm, LatitudeBox, "50.5 N"},
      {kUrtDataForm, kUrtFormBase + SerialOffset, "1177"},
      {kUrtDataForm, kUrtFormBase + FirmwareOffset, "1.12"},
      {kUrtDataForm, NsgHeadingRawBox, "----"}}},
    {"umk",
     kUmkDataForm,
     kUmkFormBase + CloseButtonOffset,
     {{kUmkDataForm, UmkSensorSerialBox, "871"},
      {kUmkDataForm, GyroSerialBox + kUmkBoxShift, "3456"},
      {kUmkDataForm, GyroFirmwareBox + kUmkBoxShift, "a1.02"}}},
    {"ubx",
     kUrtDataForm,  // mode 5: the uRT behind the unit
     kUrtFormBase + CloseButtonOffset,
     {{kUbxDataForm, BoardBox, "Corvale Gyro Interface PCB"},
      {kUbxDataForm, PrimaryModeBox, "5 = NSG with uRT/uHM Backup"},
      {kUbxDataForm, UbxFirmwareBox, "a2.05"},
      {kUbxDataForm, BoardSerialBox, "026"},
      {kUbxDataForm, AsciiModeBox, "ASCII Output Disabled"},
      {kUrtDataForm, GyroSerialBox, "2345"}}},
};

// The device name ends each test's name, as in EachDevice/DataFormsRunTest.(test)/uhm, so no two
// runs may share one.
INSTANTIATE_TEST_SUITE_P(EachDevice, DataFormsRunTest, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<DeviceRun>& run) {
                           return std::string(run.param.device);
                         });

}  // namespace
}  // namespace uhm
