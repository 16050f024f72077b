// The System Setup form: opening, the events of its controls, its refresh and its closing.
#include "setup/setup_form.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "core/form_events.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "core/picture_set.h"
#include "core/schedule.h"
#include "formats/settings_record.h"
#include "link/alarm_rules.h"
#include "link/commands.h"
#include "link/serial_link.h"
#include "output/third_party_output.h"
#include "platform/port_names.h"
#include "protocol/telegrams.h"
#include "setup/data_logger.h"
#include "setup/port_changes.h"
#include "setup/settings_file.h"
#include "setup/setup_form_controls.h"
#include "text/digit_mask.h"

namespace uhm {
namespace {

// Runs the System Setup form by editing app.settings directly, so a changed value is in the record
// before anyone presses Save. designSetupForm builds and fills the form, then copies the record
// into settingsAtOpening, which is what Cancel goes back to. setupFormEvent offers an event first
// to editSetting, which searches three tables of plain edits, and then to kEvents, whose handlers
// send commands, open other forms or drive ports and logging. The flag setupChangesPending ties
// this together: it sets the closing buttons and decides whether closing restores the snapshot.
// Ports and the log file change at once, so noteSettingsSaved copies their fields into the
// snapshot when a save has been tried.
constexpr std::string_view kForm = kSetupForm;
// A position in the uHM rate list is an index into this table, in both directions: choosing index
// 2 stores 5, and a stored 5 selects index 2 again. The list's entries and this table must
// therefore keep the same order.
constexpr std::array<std::int32_t, 6> kCommandRates = {20, 10, 5, 4, 2, 1};
// Counts the characters kept from the end of the name; the leading "... " comes on top, so a
// shortened label has 54.
constexpr std::size_t kLogNameShown = 50;
// Indexed by the stored outputLineFormat, so the order here must follow the line format codes.
constexpr std::array kLineFormatOptions = {LineN81Option, LineO82Option, LineE71Option};

// Shown but settled nowhere what they should send: disabled, so nobody clicks a button that
// silently does nothing.
constexpr std::array kWithoutAction = {UrtRateChoice,   UrtRateSendButton, UbxOffsetsButton,
                                       UbxRateChoice,   UbxRateSendButton, ResetUbxButton,
                                       UseNsgHeadingBox};

// The settings applied to the ports or the log file and saved at once: Cancel leaves them.
void keepAppliedSettings(NavSettings& restored, const NavSettings& saved) {
  // The copy is made field by field because the other settings in the snapshot must keep their
  // opening values for Cancel. A new setting that takes effect at once needs a line here,
  // otherwise Cancel would take the record back while the port or file stayed changed.
  restored.sensorPort = saved.sensorPort;
  restored.sensorBaud = saved.sensorBaud;
  restored.outputPort = saved.outputPort;
  restored.outputBaud = saved.outputBaud;
  restored.outputLineFormat = saved.outputLineFormat;
  restored.logFileName = saved.logFileName;
}

// Cuts from the front, because the end of a path holds the file's own name. A name of 50
// characters is shown whole; one of 60 loses its first 10 and gets the dots in front.
std::string logNameShown(const NavSettings& settings) {
  const std::string name = logFileName(settings);
  if (name.size() <= kLogNameShown) return name;
  return "... " + name.substr(name.size() - kLogNameShown);
}

std::string tenthsText(std::int32_t tenths) {
  return maskFixedPoint(tenths, 1, 1, 1);
}

// Called after the record has been edited. It touches the form's buttons, so the form must exist;
// markSetupChangesPending makes that check for callers outside.
void pending(App& app) {
  app.views.setupChangesPending = true;
  refreshSetupButtons(app);
}

// Check boxes that switch a setting, kept until Save or Cancel.
struct SwitchEntry {
  int box;
  // A pointer to member names the field and not one record's copy of it, so the same row serves
  // for reading and for writing.
  std::int32_t NavSettings::*setting;
};
// Read in both directions: showSettings sets the boxes from the record and editSetting writes a
// clicked box back. A plain switch needs only a row here. UseUhmHeadingBox is left to kEvents
// because its click also sends a command.
constexpr std::array kSwitches = {
    SwitchEntry{HeadingDampingBox, &NavSettings::headingSmoothing},
    SwitchEntry{AttitudeDampingBox, &NavSettings::attitudeSmoothing},
    SwitchEntry{LogTimeBox, &NavSettings::logTime},
    SwitchEntry{LogDateBox, &NavSettings::logDate},
    SwitchEntry{LogPitchBox, &NavSettings::logPitch},
    SwitchEntry{LogRollBox, &NavSettings::logRoll},
    SwitchEntry{LogUhmHeadingBox, &NavSettings::logUhmHeading},
    SwitchEntry{LogUrtHeadingBox, &NavSettings::logUrtHeading},
    SwitchEntry{LogNsgHeadingBox, &NavSettings::logNsgHeading},
    SwitchEntry{LogHeaveBox, &NavSettings::logHeave},
    SwitchEntry{OverwriteBox, &NavSettings::logOverwrite},
    SwitchEntry{AutoStartBox, &NavSettings::outputAutoStart},
};

// Up-downs that set a value, shown in the label beside them.
struct ValueEntry {
  int upDown;
  std::int32_t NavSettings::*setting;
  // Redraws the whole group of labels the value belongs to, which is why several rows share one
  // function.
  void (*showLabels)(App&);
};
// The up-down's position is the stored number itself, with no scaling in either direction; only
// the labels format it.
constexpr std::array kValues = {
    ValueEntry{HeadingOffsetUpDown, &NavSettings::headingOffset, refreshOffsetLabels},
    ValueEntry{PitchOffsetUpDown, &NavSettings::pitchOffset, refreshOffsetLabels},
    ValueEntry{RollOffsetUpDown, &NavSettings::rollOffset, refreshOffsetLabels},
    ValueEntry{HeaveOffsetUpDown, &NavSettings::heaveOffset, refreshOffsetLabels},
    ValueEntry{NsgOffsetUpDown, &NavSettings::nsgHeadingOffset, refreshOffsetLabels},
    ValueEntry{PitchAlarmUpDown, &NavSettings::pitchAlarmLimit, refreshAlarmLabels},
    ValueEntry{RollAlarmUpDown, &NavSettings::rollAlarmLimit, refreshAlarmLabels},
    ValueEntry{TemperatureAlarmUpDown, &NavSettings::temperatureAlarmLimit, refreshAlarmLabels},
};

// Option buttons that choose a setting's code.
struct ChoiceEntry {
  int option;
  std::int32_t NavSettings::*setting;
  std::int32_t code;
};
// Rows with the same setting form one group of options. Showing checks the row whose code equals
// the stored value, and a click stores the code of its row.
constexpr std::array kChoices = {
    ChoiceEntry{CelsiusOption, &NavSettings::temperatureUnit, kCelsius},
    ChoiceEntry{FahrenheitOption, &NavSettings::temperatureUnit, kFahrenheit},
    ChoiceEntry{MetresOption, &NavSettings::heaveUnit, kMetresPerSecondSquared},
    ChoiceEntry{FeetOption, &NavSettings::heaveUnit, kFeetPerSecondSquared},
    ChoiceEntry{CommaOption, &NavSettings::logSeparator, kCommaSeparator},
    ChoiceEntry{SemicolonOption, &NavSettings::logSeparator, kSemicolonSeparator},
    ChoiceEntry{TabOption, &NavSettings::logSeparator, kTabSeparator},
};

// --- opening ----------------------------------------------------------------------------

}  // namespace

// Can be called whether or not the form is open. The items go in before the selections, since a
// selection is an index into them.
void showPortChoices(App& app) {
  if (!app.kit.formExists(kForm)) return;
  const std::string items = portChoiceItems(app.paths.settingsFolder);
  for (const int list : {SensorPortChoice, OutputPortChoice})
    app.kit.setItems(kForm, list, items);
  // Ports are numbered from 1 and list entries from 0, so port 3 selects entry 2. The Change
  // handlers add the 1 back.
  app.kit.setSelection(kForm, SensorPortChoice, app.settings.sensorPort - 1);
  app.kit.setSelection(kForm, OutputPortChoice, app.settings.outputPort - 1);
}

namespace {

// Fills the controls from the record and the state without changing either. Controls that depend
// on the running state, such as the lights, are left to showStateOnSetupForm.
void showSettings(App& app) {
  Kit& kit = app.kit;
  const NavSettings& n = app.settings;
  showPortChoices(app);
  kit.setSelection(kForm, SensorBaudChoice, n.sensorBaud);
  kit.setChecked(kForm, UseUhmHeadingBox, isOn(n.useUhmHeading));
  kit.setChecked(kForm, UseNsgHeadingBox, isOn(n.useNsgHeading));
  for (const SwitchEntry& entry : kSwitches)
    kit.setChecked(kForm, entry.box, isOn(n.*entry.setting));
  // Only the matching option is set; a stored code that no row knows leaves its group as it was
  // created.
  for (const ChoiceEntry& entry : kChoices) {
    if (n.*entry.setting == entry.code) kit.setChecked(kForm, entry.option, true);
  }
  for (const ValueEntry& entry : kValues)
    kit.setUpDownPosition(kForm, entry.upDown, n.*entry.setting);
  kit.setSelection(kForm, LogRateChoice, n.logRate);
  kit.setText(kForm, LogFileNameLabel, logNameShown(n));

  kit.setSelection(kForm, OutputBaudChoice, n.outputBaud);
  // The value indexes a table of three options, so a number outside 0 to 2 must not get through;
  // then no option is chosen here.
  if (n.outputLineFormat >= 0 && n.outputLineFormat < 3) {
    kit.setChecked(kForm, kLineFormatOptions[static_cast<std::size_t>(n.outputLineFormat)], true);
  }
  // The list takes its items as one string with bars between them and none at the ends. They are
  // added in the order of the format numbers, so the chosen index can be stored directly as
  // outputFormat.
  std::string formats;
  for (int format = 0; format < kTelegramFormatCount; ++format) {
    if (format > 0) formats += '|';
    formats += telegramFormatName(format);
  }
  kit.setItems(kForm, OutputFormatChoice, formats);
  kit.setSelection(kForm, OutputFormatChoice, n.outputFormat);
  kit.setSelection(kForm, OutputRateChoice, n.outputRate);
  // The uHM's list shows the rate "Send Cmd." will send, which outlives the form.
  const auto* rate = std::find(kCommandRates.begin(), kCommandRates.end(), app.state.commandRate);
  // A rate of 4 selects index 3. A rate that is not in the table selects the first entry and
  // leaves commandRate as it is.
  kit.setSelection(
      kForm, UhmRateChoice,
      rate == kCommandRates.end() ? 0 : static_cast<int>(rate - kCommandRates.begin()));
  for (const int rateList : {UrtRateChoice, UbxRateChoice})
    kit.setSelection(kForm, rateList, 0);
}

}  // namespace

// The order matters: the controls must exist before anything is shown on them, and the buttons are
// refreshed after the pending flag is cleared. The form must already be in the registry, because
// the result of findForm is dereferenced without a test.
void designSetupForm(App& app) {
  addFormControls(app, *findForm(app, kForm));
  for (const int control : kWithoutAction)
    app.kit.setEnabled(kForm, control, false);
  showSettings(app);
  refreshOffsetLabels(app);
  refreshAlarmLabels(app);
  // The remembered lights and texts belong to an earlier form's controls. Without this reset, a
  // lamp whose colour has not changed since then would be skipped and never drawn on the new form.
  app.views.setupShown.drawn = false;
  showStateOnSetupForm(app);
  app.kit.showPage(kForm, CommandPages, 0);
  app.kit.addAccelerator(kForm, kFactorySetupFunctionKey, FactorySetupKey);
  // Cleared here so that a form starts with "Close Window" and a disabled Save, whatever an
  // earlier one left behind.
  app.views.setupChangesPending = false;
  refreshSetupButtons(app);
  app.views.settingsAtOpening = app.settings;
}

namespace {

// --- events -----------------------------------------------------------------------------

void closeOrCancel(App& app) {
  // With nothing pending the record is left alone, and closing is all that happens.
  if (app.views.setupChangesPending) {
    // Back to the opening's record, except what was applied to the ports and the log file
    // and saved at once (each save brings the snapshot up to date for those): the record
    // must keep naming the ports that are open and the file on the disk.
    NavSettings restored = app.views.settingsAtOpening;
    // The checksum is not among the fields the snapshot follows, so the current record's value is
    // carried over instead of the one from the opening.
    restored.crc = app.settings.crc;
    app.settings = restored;
    app.views.setupChangesPending = false;
  }
  closeForm(app, kForm);
}

// Reads the box instead of flipping the setting, so box and record cannot drift apart.
void setFromBox(App& app, std::int32_t& setting, int box) {
  setting = app.kit.checked(kForm, box) ? kSettingOn : kSettingOff;
  pending(app);
}

bool chooseLogFile(App& app) {
  FileDialogSpec dialog;
  dialog.title = "Select Data file to append or create";
  dialog.filters = "uHM Data (*.csv)|*.csv|All Files (*.*)|*.*|";
  dialog.startFolder = app.paths.logFolder.string();
  dialog.acceptNewName = true;
  std::error_code error;  // the dialog starts in LogData/: there from the first time
  std::filesystem::create_directories(app.paths.logFolder, error);
  const std::optional<std::string> chosen = app.kit.openFileDialog(kForm, dialog);
  // The timers ran while the dialog was open: the form may be gone.
  if (!chosen || chosen->empty() || *chosen == logFileName(app.settings)) return false;
  stopLogging(app);
  app.run.settings.erase(RunKey::LogFile);  // the file chosen here is the one from now on
  setLogFileName(app.settings, *chosen);
  app.kit.setText(kForm, LogFileNameLabel, logNameShown(app.settings));
  saveSettings(app);
  return true;
}

void loggingOn(App& app) {
  if (logFileName(app.settings).empty() && app.run.settings.find(RunKey::LogFile) == nullptr &&
      !chooseLogFile(app)) {
    app.kit.messageBox(kForm, "You must enter a valid filename!", "Filename Error!",
                       BoxButtons::Ok);
    return;
  }
  startLogging(app);
}

void softwareInfo(App& app) {
  app.kit.messageBox(kForm,
                     "uHM/uRT Navigation PC display.||" + app.state.versionText +
                         " September 2011|Build profile #4,289 @ src 3_00b",
                     "About uHMNav", BoxButtons::Close);
}

// The form each entry of the tools drop-down opens, in the order of ToolsEntry.
constexpr std::array<std::string_view, 4> kToolForms = {"", kServiceHistoryForm, kTrendsForm,
                                                        kPortsForm};

// A tool picked from the drop-down opens its form; the drop-down shows its name again, ready
// for the next pick.
void openTool(App& app, int entry) {
  app.kit.setSelection(kForm, ToolsChoice, ToolsTitle);
  if (entry > ToolsTitle && entry < static_cast<int>(kToolForms.size())) {
    showForm(app, kToolForms[static_cast<std::size_t>(entry)]);
  }
}

void sendWhenLinkUp(App& app, Command command) {
  // The test relies on the order of the LinkState values: at Waiting or below, the click does
  // nothing. Moving a state to the other side of Waiting changes when the resets and slaving
  // commands are sent.
  if (app.state.linkState > LinkState::Waiting) sendCommand(app, command);
}

void changeLineFormat(App& app) {
  // One handler serves all three options, so it asks the form which is checked; E71 is taken when
  // neither of the others is.
  const int index = app.kit.checked(kForm, LineN81Option)   ? kLineN81
                    : app.kit.checked(kForm, LineO82Option) ? kLineO82
                                                            : kLineE71;
  setOutputLineFormat(app, index);
  // A format the driver refused leaves the one in use: the options say which.
  const std::int32_t inUse = app.settings.outputLineFormat;
  // The stored code is used as an index and is checked first; a value outside the table leaves the
  // options as the user clicked them.
  if (inUse >= 0 && inUse < static_cast<std::int32_t>(kLineFormatOptions.size())) {
    app.kit.setChecked(kForm, kLineFormatOptions[static_cast<std::size_t>(inUse)], true);
  }
  refreshSetupButtons(app);
}

// A setting edited by a check box, an up-down or an option button; false for another control.
bool editSetting(App& app, int controlId, EventKind event, int value) {
  NavSettings& settings = app.settings;
  // The kind of event must fit the table: boxes and options answer to a click, up-downs to a
  // change. An up-down's click therefore falls through to false.
  if (event == EventKind::Click) {
    for (const SwitchEntry& entry : kSwitches) {
      if (entry.box != controlId) continue;
      settings.*entry.setting = app.kit.checked(kForm, controlId) ? kSettingOn : kSettingOff;
      pending(app);
      return true;
    }
    for (const ChoiceEntry& entry : kChoices) {
      if (entry.option != controlId) continue;
      settings.*entry.setting = entry.code;
      pending(app);
      return true;
    }
  }
  if (event == EventKind::Change) {
    for (const ValueEntry& entry : kValues) {
      if (entry.upDown != controlId) continue;
      // The event's value is the new position of the up-down.
      settings.*entry.setting = value;
      // The labels are drawn from the record, so the value has to be stored before this call.
      entry.showLabels(app);
      pending(app);
      return true;
    }
  }
  // Tells setupFormEvent to try kEvents. A control listed in the tables above for the same event
  // would never reach its entry there.
  return false;
}

constexpr EventKind kClick = EventKind::Click;
constexpr EventKind kChange = EventKind::Change;

// What each control does; a control or event not listed does nothing.
const std::array kEvents = {
    // uHM page
    EventEntry{CaptureBiasButton, kClick,
               [](App& app, int) { sendCommand(app, Command::CaptureBias); }},
    EventEntry{CalibrateUhmButton, kClick, [](App& app, int) { showForm(app, kHeadingCalForm); }},
    EventEntry{RequestStandardButton, kClick,
               [](App& app, int) { sendCommand(app, Command::RequestStandardPackets); }},
    EventEntry{RequestExtendedButton, kClick,
               [](App& app, int) { sendCommand(app, Command::RequestExtendedPackets); }},
    EventEntry{UhmRateChoice, kChange,
               [](App& app, int index) {
                 if (index >= 0 && index < static_cast<int>(kCommandRates.size())) {
                   app.state.commandRate = kCommandRates[static_cast<std::size_t>(index)];
                 }
               }},
    EventEntry{UhmRateSendButton, kClick,
               [](App& app, int) { sendCommand(app, Command::SetOutputRate); }},
    EventEntry{ResetUhmButton, kClick, [](App& app, int) { sendWhenLinkUp(app, Command::ResetUhm); }},
    // uRT and uMK page
    EventEntry{MeasureBiasButton, kClick, [](App& app, int) { showForm(app, kMeasureBiasForm); }},
    EventEntry{SetBiasButton, kClick, [](App& app, int) { showForm(app, kBiasForm); }},
    EventEntry{SetLatitudeButton, kClick, [](App& app, int) { showForm(app, kLatitudeForm); }},
    EventEntry{SlavingOnButton, kClick,
               [](App& app, int) { sendWhenLinkUp(app, Command::SlavingOn); }},
    EventEntry{SlavingOffButton, kClick,
               [](App& app, int) { sendWhenLinkUp(app, Command::SlavingOff); }},
    EventEntry{SlavingRateButton, kClick, [](App& app, int) { showForm(app, kSlavingRateForm); }},
    EventEntry{UrtToUhmHeadingButton, kClick,
               [](App& app, int) { sendCommand(app, Command::SetUrtHeadingToUhm); }},
    EventEntry{UrtOffsetsButton, kClick, [](App& app, int) { showForm(app, kOffsetsForm); }},
    EventEntry{EepromButton, kClick, [](App& app, int) { showForm(app, kEepromForm); }},
    EventEntry{CalibrateUmkButton, kClick, [](App& app, int) { showForm(app, kMagCalForm); }},
    EventEntry{ResetUrtButton, kClick, [](App& app, int) { sendWhenLinkUp(app, Command::ResetUrt); }},
    // uBX page
    EventEntry{ZeroAutoheadButton, kClick,
               [](App& app, int) { sendCommand(app, Command::ZeroAutoheadTurns); }},
    EventEntry{FactorySetupKey, kClick, [](App& app, int) { showForm(app, kFactoryForm); }},
    // sensor port and display
    EventEntry{SensorPortChoice, kChange,
               [](App& app, int index) {
                 changeSensorPort(app, index + 1);
                 refreshSetupButtons(app);
               }},
    EventEntry{SensorBaudChoice, kChange,
               [](App& app, int index) {
                 setSensorBaud(app, index);
                 // A rate the driver refused leaves the one in use: the list says which.
                 app.kit.setSelection(kForm, SensorBaudChoice, app.settings.sensorBaud);
                 refreshSetupButtons(app);
               }},
    EventEntry{UseUhmHeadingBox, kClick,
               [](App& app, int) {
                 setFromBox(app, app.settings.useUhmHeading, UseUhmHeadingBox);
                 sendCommand(app, isOn(app.settings.useUhmHeading) ? Command::UseUhmHeading
                                                                   : Command::UseUrtHeading);
               }},
    EventEntry{AcceptAllButton, kClick, [](App& app, int) { acceptAlarms(app.state, app.statusLog); }},
    // logging
    EventEntry{ChangeLogFileButton, kClick,
               [](App& app, int) { static_cast<void>(chooseLogFile(app)); }},
    EventEntry{LogRateChoice, kChange,
               [](App& app, int index) {
                 app.settings.logRate = index;
                 app.state.logTickDivider = tickDivider(index, app.state.logTickDivider);
                 pending(app);
               }},
    EventEntry{LoggingOnButton, kClick, [](App& app, int) { loggingOn(app); }},
    EventEntry{LoggingOffButton, kClick, [](App& app, int) { stopLogging(app); }},
    // output
    EventEntry{OutputPortChoice, kChange,
               [](App& app, int index) {
                 changeOutputPort(app, index + 1);
                 followOutputPort(app);
                 refreshSetupButtons(app);
               }},
    EventEntry{OutputBaudChoice, kChange,
               [](App& app, int index) {
                 setOutputBaud(app, index);
                 app.kit.setSelection(kForm, OutputBaudChoice, app.settings.outputBaud);
                 refreshSetupButtons(app);
               }},
    EventEntry{LineN81Option, kClick, [](App& app, int) { changeLineFormat(app); }},
    EventEntry{LineO82Option, kClick, [](App& app, int) { changeLineFormat(app); }},
    EventEntry{LineE71Option, kClick, [](App& app, int) { changeLineFormat(app); }},
    EventEntry{OutputFormatChoice, kChange,
               [](App& app, int index) {
                 app.settings.outputFormat = index;
                 pending(app);
               }},
    EventEntry{OutputRateChoice, kChange,
               [](App& app, int index) {
                 app.settings.outputRate = index;
                 app.state.outputTickDivider = tickDivider(index, app.state.outputTickDivider);
                 pending(app);
               }},
    EventEntry{EnableOutputButton, kClick, [](App& app, int) { enableOutput(app); }},
    EventEntry{DisableOutputButton, kClick, [](App& app, int) { disableOutput(app); }},
    // the form's own buttons
    EventEntry{SoftwareInfoButton, kClick, [](App& app, int) { softwareInfo(app); }},
    EventEntry{ToolsChoice, kChange, [](App& app, int entry) { openTool(app, entry); }},
    EventEntry{SaveChangesButton, kClick,
               [](App& app, int) {
                 if (app.views.setupChangesPending) saveSettings(app);
                 refreshSetupButtons(app);
               }},
    EventEntry{CloseWindowButton, kClick, [](App& app, int) { closeOrCancel(app); }},
};

}  // namespace

void openSetupForm(App& app) {
  if (app.kit.formExists(kForm)) return;
  // The main window is disabled before the form opens. If opening fails, setupFormClosed cannot be
  // counted on to enable it again, so the next line does.
  app.kit.setFormEnabled(kMainForm, false);
  if (!openForm(app, kForm)) app.kit.setFormEnabled(kMainForm, true);
}

void setupFormEvent(App& app, int controlId, EventKind event, int value) {
  // The window's own close box does what "Close Window" does.
  if (event == EventKind::Close) {
    closeOrCancel(app);
    return;
  }
  // The tables of plain edits come first; kEvents sees only what they did not claim.
  if (!editSetting(app, controlId, event, value))
    answerEvent(kEvents, app, controlId, event, value);
  // What the control did shows at once, not a tick later (the form may have closed meanwhile).
  if (app.kit.formExists(kForm)) showStateOnSetupForm(app);
}

void refreshSetupForm(App& app) {
  showStateOnSetupForm(app);
}

// The counterpart of openSetupForm: without it the main window would stay disabled after the form
// has gone.
void setupFormClosed(App& app) {
  app.kit.setFormEnabled(kMainForm, true);
}

void markSetupChangesPending(App& app) {
  if (app.kit.formExists(kForm)) pending(app);
}

void noteSettingsSaved(App& app, bool written) {
  // A failed write makes the changes pending even if nothing was before, so that Save is offered
  // again. With no form open the flag ends up false in either case.
  app.views.setupChangesPending = !written && app.kit.formExists(kForm);
  if (!app.kit.formExists(kForm)) return;
  // The snapshot follows what is applied for the settings saved at once, so Cancel never takes
  // the record back to ports or files that are no longer the ones in use (nor when the file
  // could not be written: the ports are open all the same).
  keepAppliedSettings(app.views.settingsAtOpening, app.settings);
  refreshSetupButtons(app);
}

void refreshSetupButtons(App& app) {
  const bool pendingChanges = app.views.setupChangesPending;
  app.kit.setText(kForm, CloseWindowButton, pendingChanges ? "Cancel Changes" : "Close Window");
  app.kit.setEnabled(kForm, SaveChangesButton, pendingChanges);
}

void refreshOffsetLabels(App& app) {
  const NavSettings& n = app.settings;
  // The heading offset is printed as the stored whole number; the other four go through the
  // fixed-point mask with one decimal.
  app.kit.setText(kForm, HeadingOffsetValue, std::to_string(n.headingOffset));
  app.kit.setText(kForm, PitchOffsetValue, tenthsText(n.pitchOffset));
  app.kit.setText(kForm, RollOffsetValue, tenthsText(n.rollOffset));
  app.kit.setText(kForm, HeaveOffsetValue, tenthsText(n.heaveOffset));
  app.kit.setText(kForm, NsgOffsetValue, tenthsText(n.nsgHeadingOffset));
}

void refreshAlarmLabels(App& app) {
  const NavSettings& n = app.settings;
  app.kit.setText(kForm, PitchAlarmValue, std::to_string(n.pitchAlarmLimit));
  app.kit.setText(kForm, RollAlarmValue, std::to_string(n.rollAlarmLimit));
  char temperature[16];
  // The sign is always printed: 5 shows as "+5" and 0 as "+0". The longest result, a sign with ten
  // digits and the terminator, takes 12 of the 16 bytes.
  std::snprintf(temperature, sizeof temperature, "%+d", n.temperatureAlarmLimit);
  app.kit.setText(kForm, TemperatureAlarmValue, temperature);
}

}  // namespace uhm
