// The System Setup form through the fake kit: what each control changes, when the changes
// count as pending, what Save and Cancel keep, and the boxes and dialogs it shows.
#include "setup/setup_form.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/startup.h"
#include "core/form_names.h"
#include "core/panel_lamps.h"
#include "display/main_window_controls.h"
#include "fake_service_history.h"
#include "file_contents.h"
#include "formats/settings_record.h"
#include "frames.h"
#include "setup/data_logger.h"
#include "setup/settings_file.h"
#include "setup/setup_form_controls.h"
#include "state_dump.h"
#include "test_app.h"

namespace uhm {
namespace {

class SetupFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.app->settings.outputAutoStart = kSettingOn;
    t.storeSettings();
    t.start();
  }
  void open() { t.kit.click(kMainForm, SetupButton); }
  test::FakeControl& control(int id) { return *t.kit.control(kSetupForm, id); }
  std::string closeCaption() { return t.kit.text(kSetupForm, CloseWindowButton); }
  NavSettings stored() {
    const std::string bytes = test::fileContents(settingsFilePath(*t.app));
    SettingsRecord record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return decodeSettings(record);
  }
  std::vector<int> sentCommands() {
    std::vector<int> numbers;
    for (const auto& frame : t.ports.sensor().writes)
      numbers.push_back(frame[3]);
    return numbers;
  }

  test::TestApp t;
};

TEST_F(SetupFormTest, OpensOverADisabledMainWindowShowingTheSettings) {
  t.app->settings.outputLineFormat = kLineO82;
  t.app->settings.pitchOffset = -15;
  t.app->settings.temperatureAlarmLimit = 50;
  open();
  ASSERT_TRUE(t.kit.formExists(kSetupForm));
  EXPECT_FALSE(t.kit.form(kMainForm)->enabled);
  EXPECT_EQ(t.kit.form(kSetupForm)->width, 704);
  EXPECT_EQ(t.kit.form(kSetupForm)->height, 608);
  EXPECT_TRUE(t.kit.checked(kSetupForm, LineO82Option));
  EXPECT_FALSE(t.kit.checked(kSetupForm, LineN81Option));
  EXPECT_EQ(t.kit.text(kSetupForm, PitchOffsetValue), "-1.5");
  EXPECT_EQ(t.kit.text(kSetupForm, TemperatureAlarmValue), "+50");
  EXPECT_EQ(t.kit.upDownPosition(kSetupForm, PitchOffsetUpDown), -15);
  EXPECT_EQ(t.kit.selection(kSetupForm, OutputPortChoice), 2);
  EXPECT_EQ(control(OutputFormatChoice).items.size(), 20u);
  EXPECT_EQ(t.kit.selection(kSetupForm, OutputFormatChoice), 6);
  EXPECT_EQ(t.kit.selection(kSetupForm, CommandPages), 0);
  EXPECT_EQ(closeCaption(), "Close Window");
  EXPECT_FALSE(control(SaveChangesButton).enabled);
  // The output runs from the auto start: its lights are green.
  EXPECT_EQ(control(OutputPortLamp).pictureName, "%GRNLEDXP");
  EXPECT_EQ(control(OutputActiveLamp).pictureName, "%GRNLEDXP");
  // What settles nowhere is shown disabled.
  for (const int id : {UrtRateChoice, UrtRateSendButton, UbxOffsetsButton, UbxRateChoice,
                       UbxRateSendButton, ResetUbxButton, UseNsgHeadingBox}) {
    EXPECT_FALSE(control(id).enabled) << id;
  }
  EXPECT_EQ(t.kit.form(kSetupForm)->accelerators[kFactorySetupFunctionKey], FactorySetupKey);
}

// Every edit that is only kept in memory asks for Save or Cancel; every save says there is
// nothing left to save.
TEST_F(SetupFormTest, PendingEditsOfferSaveAndEverySaveTakesTheOfferBack) {
  const std::vector<std::pair<const char*, std::function<void(test::FakeKit&)>>> edits = {
      {"temperature unit", [](test::FakeKit& k) { k.click(kSetupForm, FahrenheitOption); }},
      {"heave unit", [](test::FakeKit& k) { k.click(kSetupForm, FeetOption); }},
      {"heading damping", [](test::FakeKit& k) { k.click(kSetupForm, HeadingDampingBox); }},
      {"log column", [](test::FakeKit& k) { k.click(kSetupForm, LogRollBox); }},
      {"separator", [](test::FakeKit& k) { k.click(kSetupForm, TabOption); }},
      {"overwrite", [](test::FakeKit& k) { k.click(kSetupForm, OverwriteBox); }},
      {"auto start", [](test::FakeKit& k) { k.click(kSetupForm, AutoStartBox); }},
      {"heading offset", [](test::FakeKit& k) { k.change(kSetupForm, HeadingOffsetUpDown, 12); }},
      {"roll alarm", [](test::FakeKit& k) { k.change(kSetupForm, RollAlarmUpDown, 30); }},
      {"output format", [](test::FakeKit& k) { k.change(kSetupForm, OutputFormatChoice, 13); }},
      {"log rate", [](test::FakeKit& k) { k.change(kSetupForm, LogRateChoice, 0); }},
  };
  open();
  for (const auto& [what, edit] : edits) {
    SCOPED_TRACE(what);
    edit(t.kit);
    EXPECT_EQ(closeCaption(), "Cancel Changes");
    EXPECT_TRUE(control(SaveChangesButton).enabled);
    t.kit.click(kSetupForm, SaveChangesButton);
    EXPECT_EQ(closeCaption(), "Close Window");
    EXPECT_FALSE(control(SaveChangesButton).enabled);
  }
  EXPECT_EQ(stored().temperatureUnit, kFahrenheit);
  EXPECT_EQ(stored().heaveUnit, kFeetPerSecondSquared);
  EXPECT_EQ(stored().logSeparator, kTabSeparator);
  EXPECT_EQ(stored().headingOffset, 12);
  EXPECT_EQ(stored().rollAlarmLimit, 30);
  EXPECT_EQ(stored().outputFormat, 13);
  EXPECT_EQ(stored().logRoll, kSettingOff);

  // A rate change saves at once, and that save takes back a pending edit's offer too.
  t.kit.click(kSetupForm, CelsiusOption);
  t.kit.change(kSetupForm, OutputBaudChoice, 4);
  EXPECT_EQ(closeCaption(), "Close Window");
  EXPECT_EQ(stored().outputBaud, 4);
  EXPECT_EQ(stored().temperatureUnit, kCelsius);
}

TEST_F(SetupFormTest, CancelRestoresTheFormatButTheRateListKeepsItsDivider) {
  open();
  t.kit.change(kSetupForm, OutputFormatChoice, 13);
  t.kit.change(kSetupForm, OutputRateChoice, 5);
  EXPECT_EQ(t.state().outputTickDivider, 20);
  t.kit.click(kSetupForm, CloseWindowButton);  // "Cancel Changes"
  EXPECT_FALSE(t.kit.formExists(kSetupForm));
  EXPECT_TRUE(t.kit.form(kMainForm)->enabled);
  EXPECT_EQ(t.app->settings.outputFormat, 6);
  EXPECT_EQ(t.app->settings.outputRate, 1);
  EXPECT_EQ(t.state().outputTickDivider, 20);
  // The next telegram is the opening's format again.
  t.ports.output().written.clear();
  t.state().outputTickCount = 19;
  t.kit.tick(kDisplayTimer);
  const std::string telegram(t.ports.output().written.begin(), t.ports.output().written.end());
  EXPECT_EQ(telegram.substr(0, 6), "$HEHDT");
}

// The fault mended: Cancel used to copy the opening's port back into the record although
// the new port was open and saved, and the next save wrote the old port into the file.
TEST_F(SetupFormTest, CancelKeepsThePortThatWasChangedAndSaved) {
  open();
  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  t.kit.change(kSetupForm, SensorPortChoice, 4);  // COM5, opened and saved at once
  EXPECT_EQ(stored().sensorPort, 5);
  t.kit.click(kSetupForm, FahrenheitOption);   // pending
  t.kit.click(kSetupForm, CloseWindowButton);  // Cancel Changes
  EXPECT_EQ(t.app->settings.sensorPort, 5);
  EXPECT_EQ(t.app->settings.temperatureUnit, kCelsius);
  // Any later save keeps the port that is open.
  open();
  t.kit.change(kSetupForm, SensorBaudChoice, 3);
  EXPECT_EQ(stored().sensorPort, 5);
  EXPECT_EQ(t.ports.sensor().device, "/dev/ttyS4");
}

// Fahrenheit and ft/s² saved, another edit, then Cancel: the record goes back to the opening's
// Celsius and m/s², and the panel's unit labels with it.
TEST_F(SetupFormTest, CancelAfterASavePutsThePanelsUnitLabelsBackWithTheUnits) {
  const auto unitPictures = [&] {
    return std::pair(t.kit.control(kMainForm, TemperatureUnitPicture)->pictureName,
                     t.kit.control(kMainForm, HeaveUnitPicture)->pictureName);
  };
  const auto opening = unitPictures();
  open();
  t.kit.click(kSetupForm, FahrenheitOption);
  t.kit.click(kSetupForm, FeetOption);
  t.kit.click(kSetupForm, SaveChangesButton);
  t.kit.tick(kDisplayTimer);
  const auto saved = unitPictures();
  EXPECT_NE(saved.first, opening.first);
  EXPECT_NE(saved.second, opening.second);
  t.kit.click(kSetupForm, OverwriteBox);  // another edit: Cancel has something to cancel
  t.kit.click(kSetupForm, CloseWindowButton);
  EXPECT_EQ(t.app->settings.temperatureUnit, kCelsius);
  EXPECT_EQ(t.app->settings.heaveUnit, kMetresPerSecondSquared);
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(unitPictures(), opening);
}

TEST_F(SetupFormTest, TheUhmRateListReopensShowingTheRateItWillSend) {
  t.openSensorLink();
  open();
  EXPECT_EQ(t.kit.selection(kSetupForm, UhmRateChoice), 0);  // 20 Hz at start-up
  t.kit.change(kSetupForm, UhmRateChoice, 3);                // 4 Hz
  t.kit.click(kSetupForm, CloseWindowButton);
  open();
  EXPECT_EQ(t.kit.selection(kSetupForm, UhmRateChoice), 3);
  t.kit.click(kSetupForm, UhmRateSendButton);
  ASSERT_FALSE(t.ports.sensor().writes.empty());
  EXPECT_EQ(t.ports.sensor().writes.back()[3], 4);  // set data output rate
  EXPECT_EQ(t.ports.sensor().writes.back()[4], 4);  // 4 Hz, as the list shows
}

// The output runs (Auto Start); a change to a port that will not open stops the telegrams, and
// the lights and the live box say so instead of staying green.
TEST_F(SetupFormTest, AnOutputPortThatWillNotOpenTurnsTheOutputLightsOff) {
  open();
  ASSERT_TRUE(t.state().outputActive);
  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  t.ports.output().failNextOpen = true;
  t.kit.change(kSetupForm, OutputPortChoice, 5);
  EXPECT_EQ(t.state().outputPortState, PortState::OpenFailed);
  EXPECT_FALSE(t.state().outputActive);
  EXPECT_EQ(control(OutputPortLamp).pictureName, "%GRYLEDXP");
  EXPECT_EQ(control(OutputActiveLamp).pictureName, "%GRYLEDXP");
  EXPECT_EQ(test::lampPictureName(lampColour(t.state(), Lamp::Output)), "%GRYLED");
  t.state().outputTickCount = 19;
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(t.kit.text(kSetupForm, OutputLiveText), " ** Output disabled  ** ");
  // A port that opens: the port light comes on; the output waits for Enable.
  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  t.kit.change(kSetupForm, OutputPortChoice, 6);
  EXPECT_EQ(control(OutputPortLamp).pictureName, "%GRNLEDXP");
  EXPECT_EQ(control(OutputActiveLamp).pictureName, "%GRYLEDXP");
  t.kit.click(kSetupForm, EnableOutputButton);
  EXPECT_EQ(control(OutputActiveLamp).pictureName, "%GRNLEDXP");
  EXPECT_EQ(test::lampPictureName(lampColour(t.state(), Lamp::Output)), "%GRNLED");
}

// A rate or line format the driver refuses is reported, and the record, the file and the form
// keep the one the port really has.
TEST_F(SetupFormTest, ARateOrLineFormatTheDriverRefusesIsReportedAndNotKept) {
  t.openSensorLink();
  open();
  const NavSettings before = stored();
  t.ports.sensor().refuseLineSettings = true;
  t.ports.output().refuseLineSettings = true;
  const auto lastLine = [&] { return t.statusLines().back(); };

  t.kit.change(kSetupForm, SensorBaudChoice, 3);
  EXPECT_EQ(lastLine(), "12:34:56 baud change to 38k4 Failed!");
  EXPECT_EQ(t.app->settings.sensorBaud, before.sensorBaud);
  EXPECT_EQ(t.kit.selection(kSetupForm, SensorBaudChoice), before.sensorBaud);

  t.kit.change(kSetupForm, OutputBaudChoice, 5);
  EXPECT_EQ(lastLine(), "12:34:56 TPO baud change to 115k2 Failed!");
  EXPECT_EQ(t.app->settings.outputBaud, before.outputBaud);
  EXPECT_EQ(t.kit.selection(kSetupForm, OutputBaudChoice), before.outputBaud);

  t.kit.click(kSetupForm, LineE71Option);
  EXPECT_EQ(lastLine(), "12:34:56 TPO line format change Failed!");
  EXPECT_EQ(t.app->settings.outputLineFormat, kLineN81);
  EXPECT_TRUE(t.kit.checked(kSetupForm, LineN81Option));

  EXPECT_EQ(stored().sensorBaud, before.sensorBaud);
  EXPECT_EQ(stored().outputBaud, before.outputBaud);
  EXPECT_EQ(stored().outputLineFormat, before.outputLineFormat);

  t.ports.output().refuseLineSettings = false;
  t.kit.change(kSetupForm, OutputBaudChoice, 5);
  EXPECT_EQ(lastLine(), "12:34:56 TPO baud changed to 115k2");
  EXPECT_EQ(t.ports.output().line.baud, 115200);
}

// The new port is open whether or not the file took it: Cancel keeps it in the record, and
// Save stays on offer for the write that failed.
TEST_F(SetupFormTest, ASaveThatFailsThenCancelKeepsThePortThatIsOpen) {
  open();
  std::filesystem::remove(settingsFilePath(*t.app));
  std::filesystem::create_directory(settingsFilePath(*t.app));  // the save cannot replace it
  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  t.kit.change(kSetupForm, SensorPortChoice, 4);
  EXPECT_EQ(t.ports.sensor().device, "/dev/ttyS4");
  EXPECT_EQ(t.statusLines().back(), "12:34:56 Config. file save Failed!");
  EXPECT_EQ(closeCaption(), "Cancel Changes");
  EXPECT_TRUE(control(SaveChangesButton).enabled);
  t.kit.click(kSetupForm, CloseWindowButton);
  EXPECT_EQ(t.app->settings.sensorPort, 5);
}

// A logging run that a failed write ended gives the form its controls back at once.
TEST_F(SetupFormTest, LoggingThatStopsByItselfUnlocksTheForm) {
  const auto logPath = t.home / "trial.csv";
  setLogFileName(t.app->settings, logPath.string());
  open();
  t.kit.click(kSetupForm, LoggingOnButton);
  ASSERT_FALSE(control(LoggingOnButton).enabled);
  std::filesystem::remove(logPath);
  writeLogRecord(*t.app);
  ASSERT_FALSE(t.state().loggingActive);
  t.kit.tick(kDisplayTimer);  // the setup form shows the state on its refresh
  EXPECT_EQ(control(SetupLoggingLamp).pictureName, "%GRYLEDXP");
  EXPECT_TRUE(control(LoggingOnButton).enabled);
  EXPECT_TRUE(control(LogPitchBox).enabled);
  EXPECT_TRUE(control(ChangeLogFileButton).enabled);
  EXPECT_FALSE(control(LoggingOffButton).enabled);
}

TEST_F(SetupFormTest, TheSamePortAgainAsksNothing) {
  open();
  t.kit.change(kSetupForm, SensorPortChoice, 0);  // COM1 is in use already
  t.kit.change(kSetupForm, OutputPortChoice, 2);  // COM3 likewise
  EXPECT_TRUE(t.kit.boxes.empty());
}

TEST_F(SetupFormTest, LineFormatWithTheOutputClosedIsPendingUntilSaved) {
  open();
  t.kit.click(kSetupForm, DisableOutputButton);
  t.kit.click(kSetupForm, LineE71Option);
  EXPECT_EQ(t.app->settings.outputLineFormat, kLineE71);
  EXPECT_EQ(closeCaption(), "Cancel Changes");
  t.kit.click(kSetupForm, CloseWindowButton);
  EXPECT_EQ(t.app->settings.outputLineFormat, kLineN81);  // never saved: cancelled
}

TEST_F(SetupFormTest, LoggingLocksItsControlsExceptOverwriteAndFrequency) {
  setLogFileName(t.app->settings, (t.home / "trial.csv").string());
  open();
  t.kit.click(kSetupForm, LoggingOnButton);
  ASSERT_TRUE(t.state().loggingActive);
  EXPECT_EQ(control(SetupLoggingLamp).pictureName, "%GRNLEDXP");
  for (int id = LogTimeBox; id <= TabOption; ++id)
    EXPECT_FALSE(control(id).enabled) << id;
  EXPECT_FALSE(control(ChangeLogFileButton).enabled);
  EXPECT_FALSE(control(LoggingOnButton).enabled);
  EXPECT_TRUE(control(LoggingOffButton).enabled);
  EXPECT_TRUE(control(OverwriteBox).enabled);
  EXPECT_TRUE(control(LogRateChoice).enabled);
  t.kit.click(kSetupForm, LoggingOffButton);
  EXPECT_FALSE(t.state().loggingActive);
  EXPECT_EQ(control(SetupLoggingLamp).pictureName, "%GRYLEDXP");
  EXPECT_TRUE(control(LoggingOnButton).enabled);
  EXPECT_FALSE(control(LoggingOffButton).enabled);
}

// Columns switched on, logging started, then Cancel: the switches go back in the record, but
// the run keeps the columns (and separator) its header was written with.
TEST_F(SetupFormTest, CancelDuringALoggingRunLeavesItsColumnsAsTheHeaderSays) {
  const auto logPath = t.home / "trial.csv";
  setLogFileName(t.app->settings, logPath.string());
  for (std::int32_t NavSettings::*column :
       {&NavSettings::logTime, &NavSettings::logDate, &NavSettings::logRoll,
        &NavSettings::logUhmHeading, &NavSettings::logUrtHeading, &NavSettings::logNsgHeading,
        &NavSettings::logHeave}) {
    t.app->settings.*column = kSettingOff;
  }
  t.app->settings.logPitch = kSettingOn;
  open();
  t.kit.click(kSetupForm, LogRollBox);  // now on: pending
  t.kit.click(kSetupForm, SemicolonOption);
  t.kit.click(kSetupForm, LoggingOnButton);
  ASSERT_TRUE(t.state().loggingActive);
  t.kit.click(kSetupForm, CloseWindowButton);  // "Cancel Changes"
  ASSERT_EQ(t.app->settings.logRoll, kSettingOff);
  t.state().pitch = -1.5f;
  t.state().roll = 2.0f;
  writeLogRecord(*t.app);
  const std::string log = test::fileContents(logPath);
  EXPECT_NE(log.find("\r\nPitch\xBA;Roll\xBA\r\n"), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("\r\n-1.5;2.0\r\n")) << log;
}

TEST_F(SetupFormTest, LoggingWithoutAFileAsksForOneAndSaysSoWhenNoneIsGiven) {
  open();
  t.kit.click(kSetupForm, LoggingOnButton);  // the dialog is cancelled
  ASSERT_EQ(t.kit.dialogs.size(), 1u);
  EXPECT_EQ(t.kit.dialogs[0].title, "Select Data file to append or create");
  EXPECT_EQ(t.kit.dialogs[0].startFolder, t.app->paths.logFolder.string());
  EXPECT_TRUE(t.kit.dialogs[0].acceptNewName);
  ASSERT_EQ(t.kit.boxes.size(), 1u);
  EXPECT_EQ(t.kit.boxes[0].title, "Filename Error!");
  EXPECT_EQ(t.kit.boxes[0].text, "You must enter a valid filename!");
  EXPECT_FALSE(t.state().loggingActive);

  const std::string name = (t.home / std::string(60 - t.home.string().size() - 1, 'x')).string();
  ASSERT_EQ(name.size(), 60u);
  t.kit.dialogAnswers.push_back(name);
  t.kit.click(kSetupForm, LoggingOnButton);
  EXPECT_TRUE(t.state().loggingActive);
  EXPECT_EQ(t.kit.text(kSetupForm, LogFileNameLabel), "... " + name.substr(10));
  EXPECT_EQ(logFileName(stored()), name);
}

TEST_F(SetupFormTest, CommandButtonsSendTheirCommandsWhenTheLinkAllows) {
  open();
  t.ports.sensor().writes.clear();
  for (const int id : {CaptureBiasButton, RequestStandardButton, RequestExtendedButton,
                       ResetUhmButton, SlavingOnButton, SlavingOffButton, UrtToUhmHeadingButton,
                       ResetUrtButton, ZeroAutoheadButton}) {
    t.kit.click(kSetupForm, id);
  }
  // The link is only open, no data yet: resets and slaving are held back.
  EXPECT_EQ(sentCommands(), (std::vector<int>{3, 1, 2, 17, 99}));
  t.ports.sensor().writes.clear();
  t.state().linkState = LinkState::Flowing;
  for (const int id : {ResetUhmButton, SlavingOnButton, SlavingOffButton, ResetUrtButton})
    t.kit.click(kSetupForm, id);
  t.kit.change(kSetupForm, UhmRateChoice, 3);
  t.kit.click(kSetupForm, UhmRateSendButton);
  t.kit.click(kSetupForm, UseUhmHeadingBox);
  t.kit.click(kSetupForm, UseUhmHeadingBox);
  EXPECT_EQ(sentCommands(), (std::vector<int>{0, 11, 10, 12, 4, 15, 16}));
  EXPECT_EQ(t.ports.sensor().writes[4][4], 4);  // 4 Hz
}

TEST_F(SetupFormTest, BoxesOfTheFormSayWhatThePartSays) {
  open();
  t.kit.click(kSetupForm, SoftwareInfoButton);
  ASSERT_EQ(t.kit.boxes.size(), 1u);
  EXPECT_EQ(t.kit.boxes[0].title, "About uHMNav");
  EXPECT_EQ(t.kit.boxes[0].text,
            "uHM/uRT Navigation PC display.||version 3.00b September 2011|Build profile #4,289 @ "
            "src 3_00b");
  EXPECT_EQ(t.kit.boxes[0].buttons, BoxButtons::Close);

  // Without uHM data the calibration only explains itself; the output keeps running.
  t.kit.click(kSetupForm, CalibrateUhmButton);
  ASSERT_EQ(t.kit.boxes.size(), 2u);
  EXPECT_EQ(t.kit.boxes[1].title, "No uHM Data so Calibration Disabled!");
  EXPECT_EQ(t.kit.boxes[1].text.substr(0, 3), "{!}");
  EXPECT_TRUE(t.state().outputActive);
  EXPECT_EQ(t.state().outputPortState, PortState::Open);
}

// The form's own buttons stand where its control table always put them; the later tools share
// one drop-down in the gap between them, over nothing, and it names itself again after a pick.
TEST_F(SetupFormTest, TheFormsOwnButtonsKeepTheirPlacesAndTheToolsOpenFromOneDropDown) {
  test::FakeServiceHistory history;
  t.app->history = &history;
  open();
  struct Place {
    int id, left, top, width, height;
  };
  for (const Place place :
       {Place{SoftwareInfoButton, 608, 460, 84, 32}, Place{SaveChangesButton, 608, 520, 84, 32},
        Place{CloseWindowButton, 608, 560, 84, 32}}) {
    const ControlSpec& at = control(place.id).wanted;
    EXPECT_EQ((std::array{at.left, at.top, at.width, at.height}),
              (std::array{place.left, place.top, place.width, place.height}))
        << place.id;
  }
  // A closed drop-down is one line high (the kit's box is 24 pixels); it touches no button.
  const ControlSpec& tools = control(ToolsChoice).wanted;
  for (const auto& [id, other] : t.kit.form(kSetupForm)->controls) {
    const ControlSpec& at = other.wanted;
    if (id == ToolsChoice || at.kind == ControlKind::Frame) continue;
    const int height = at.kind == ControlKind::DropDown ? 24 : at.height;
    const bool apart = at.left >= tools.left + tools.width || tools.left >= at.left + at.width ||
                       at.top >= tools.top + 24 || tools.top >= at.top + height;
    EXPECT_TRUE(apart) << "the tools drop-down covers control " << id;
  }
  EXPECT_EQ(control(ToolsChoice).items.front(), "Tools ...");

  struct Pick {
    ToolsEntry entry;
    std::string_view form;
  };
  for (const Pick pick : {Pick{ServiceHistoryEntry, kServiceHistoryForm},
                          Pick{TrendsEntry, kTrendsForm}, Pick{SerialPortsEntry, kPortsForm}}) {
    t.kit.change(kSetupForm, ToolsChoice, pick.entry);
    EXPECT_TRUE(t.kit.formExists(pick.form)) << pick.form;
    EXPECT_EQ(t.kit.selection(kSetupForm, ToolsChoice), ToolsTitle) << pick.form;
  }
}

TEST_F(SetupFormTest, LightsFollowTheLinkAndTheCloseBoxActsAsCloseWindow) {
  open();
  EXPECT_EQ(control(SensorLinkLamp).pictureName, "%YELLEDXP");  // open, waiting
  t.state().linkState = LinkState::Lost;
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(control(SensorLinkLamp).pictureName, "%REDLEDXP");
  t.kit.click(kSetupForm, MetresOption);
  t.kit.click(kSetupForm, FeetOption);
  t.client.formEvent(kSetupForm, 0, EventKind::Close, 0);
  EXPECT_FALSE(t.kit.formExists(kSetupForm));
  EXPECT_TRUE(t.kit.form(kMainForm)->enabled);
  EXPECT_EQ(t.app->settings.heaveUnit, kMetresPerSecondSquared);  // cancelled
}

// After every good frame the form's alarm lights show the alarms: a new one blinks red with
// the slow phase, and "Accept All" can be pressed only while one is new.
TEST_F(SetupFormTest, AlarmLightsFollowTheAlarmsOnTheNextRefresh) {
  t.app->settings.pitchAlarmLimit = 10;
  open();
  EXPECT_FALSE(control(AcceptAllButton).enabled);
  t.state().blinkPhase = true;
  t.ports.feedSensor(test::makeFrame(0xA0, {0x10, 0x27, 0, 0, 0xF4, 0x01}));  // pitch 50.0
  t.kit.tick(kReceiveTimer);
  EXPECT_EQ(t.state().alarmPitch, AlarmState::New);
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(control(PitchAlarmLamp).pictureName, "%REDLEDXP");
  EXPECT_EQ(control(RollAlarmLamp).pictureName, "%GRYLEDXP");
  EXPECT_TRUE(control(AcceptAllButton).enabled);
  t.kit.click(kSetupForm, AcceptAllButton);
  EXPECT_EQ(t.state().alarmPitch, AlarmState::Accepted);
  t.state().blinkPhase = false;
  t.ports.feedSensor(test::makeFrame(0xA0, {0x10, 0x27, 0, 0, 0xF4, 0x01}));
  t.kit.tick(kReceiveTimer);
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(control(PitchAlarmLamp).pictureName, "%REDLEDXP");  // accepted: steady red
  EXPECT_FALSE(control(AcceptAllButton).enabled);
}

}  // namespace
}  // namespace uhm
