/*
 * Carries a changed port setting through to the port, the settings file and the status list. A
 * value equal to the present one ends the call at once. For a rate or line format the new index
 * goes into the settings first, the port is asked to follow, and a refusal puts the old index back
 * without saving. A change of COM port asks the user first and is saved whether or not the new
 * port opens.
 */
#include "setup/port_changes.h"

#include <string>

#include "core/form_names.h"
#include "core/status_list.h"
#include "link/serial_link.h"
#include "setup/settings_file.h"
#include "setup/setup_form.h"
#include "setup/setup_form_controls.h"

namespace uhm {
namespace {

bool userConfirms(App& app, const std::string& question, std::string_view title) {
  return app.kit.messageBox(kSetupForm, question, title, BoxButtons::YesNo) == BoxAnswer::Yes;
}

// A choice list back at the port in use (after a change the user declined).
void showPortInUse(App& app, int list, int port) {
  // List positions count from 0 and COM numbers from 1, so COM3 is selected as 2. The form is
  // checked because it may no longer exist.
  if (app.kit.formExists(kSetupForm)) app.kit.setSelection(kSetupForm, list, port - 1);
}

}  // namespace

void setSensorBaud(App& app, int index) {
  NavSettings& settings = app.settings;
  if (!isSensorRate(index) || index == settings.sensorBaud) return;
  const int oldIndex = settings.sensorBaud;
  // applySensorRate is handed only the app, not the rate, so the new index has to be in the
  // settings before the call.
  settings.sensorBaud = index;
  // The comparison relies on the order of the LinkState values: those below Waiting have no
  // running line to change, so saving is enough.
  if (app.state.linkState < LinkState::Waiting) {
    saveSettings(app);
    return;
  }
  const std::string rateName(sensorRateName(index));
  if (!applySensorRate(app)) {
    // The driver kept the port as it was: so does the record.
    settings.sensorBaud = oldIndex;
    addTimedStatusLine(app, " baud change to " + rateName + " Failed!");
    // Leaves before the save, so the file keeps the old rate, in step with the restored field.
    return;
  }
  saveSettings(app);
  addTimedStatusLine(app, " baud changed to " + rateName);
}

void changeSensorPort(App& app, int newPort) {
  const int oldPort = app.settings.sensorPort;
  if (newPort == oldPort) return;
  const std::string question = "{!}   Click 'Yes' to change the COM port from COM" +
                               std::to_string(oldPort) + " to COM" + std::to_string(newPort) +
                               "   ||   Click 'No' to cancel the change.   ";
  if (!userConfirms(app, question, "COM port change")) {
    showPortInUse(app, SensorPortChoice, oldPort);
    return;
  }
  const bool opened = switchSensorPort(app, newPort);
  // Saved before a failure is shown, and in both cases: a port that did not open does not undo the
  // user's choice.
  saveSettings(app);
  if (!opened) showSensorPortFailure(app, kSetupForm);
}

void setOutputBaud(App& app, int index) {
  NavSettings& settings = app.settings;
  if (!isOutputRate(index) || index == settings.outputBaud) return;
  const int oldIndex = settings.outputBaud;
  settings.outputBaud = index;
  // As with the sensor link, states ordered below Open only store the rate.
  if (app.state.outputPortState < PortState::Open) {
    saveSettings(app);
    return;
  }
  const std::string rateName(outputRateName(index));
  if (!applyOutputLine(app)) {
    settings.outputBaud = oldIndex;
    addTimedStatusLine(app, " TPO baud change to " + rateName + " Failed!");
    return;
  }
  saveSettings(app);
  addTimedStatusLine(app, " TPO baud changed to " + rateName);
}

void setOutputLineFormat(App& app, int index) {
  NavSettings& settings = app.settings;
  if (index == settings.outputLineFormat) return;
  const int oldIndex = settings.outputLineFormat;
  settings.outputLineFormat = index;
  // Unlike a rate, a format chosen while the port is not open is not written to the file here. The
  // new index is already in the settings in memory and is only marked as pending.
  if (app.state.outputPortState != PortState::Open) {
    markSetupChangesPending(app);
    return;
  }
  // An index outside the table leaves the line as it is.
  if (outputLineFormat(index) && !applyOutputLine(app)) {
    // Puts back the format the port still runs, and skips the save for the same reason.
    settings.outputLineFormat = oldIndex;
    addTimedStatusLine(app, " TPO line format change Failed!");
    return;
  }
  saveSettings(app);
}

void changeOutputPort(App& app, int newPort) {
  const int oldPort = app.settings.outputPort;
  if (newPort == oldPort) return;
  const std::string question = "{!}   Click 'Yes' to change the TPO COM port|from COM" +
                               std::to_string(oldPort) + " to COM" + std::to_string(newPort) +
                               "   ||   Click 'No' to cancel the change.   ";
  if (!userConfirms(app, question, "Third Party Output COM port change")) {
    // The list already shows the port the user picked, so a "No" has to move it back to the old
    // one.
    showPortInUse(app, OutputPortChoice, oldPort);
    return;
  }
  const bool opened = switchOutputPort(app, newPort);
  saveSettings(app);
  if (!opened) showOutputPortFailure(app, kSetupForm, true);
}

}  // namespace uhm
