// The System Setup form.
#pragma once

#include <span>
#include <string_view>

#include "core/app.h"

namespace uhm {

// The controls in creation order: frames and the tab strip first, so everything else sits on
// them.
std::span<const ControlSpec> setupFormControls();

// Ctrl + this function key on the form opens the factory setup form.
inline constexpr int kFactorySetupFunctionKey = 8;

// "Setup" on the main window: the main window is disabled while the System Setup form, its
// child, is open.
void openSetupForm(App& app);
// The form's routines for its registry row.
void designSetupForm(App& app);
void setupFormEvent(App& app, int controlId, EventKind event, int value);
// Every 46 ms tick while open: the sensor link's light.
void refreshSetupForm(App& app);
void setupFormClosed(App& app);

// Marks the form's changes as not yet saved and refreshes its closing buttons.
void markSetupChangesPending(App& app);
// A save of the whole record was tried. Cancel will keep what is applied to the ports and the
// log file whether or not the file took it; nothing is pending when it did, and Save stays on
// offer when it did not.
void noteSettingsSaved(App& app, bool written);

// "Cancel Changes" with enabled "Save Changes" while changes are pending, else "Close
// Window" with "Save Changes" disabled.
void refreshSetupButtons(App& app);
void refreshOffsetLabels(App& app);
void refreshAlarmLabels(App& app);
// Locks the log file's controls while a logging run goes on.
void refreshLoggingControls(App& app);

// What other subsystems show on the form while it is open; nothing happens when it is not.
// The output's port and active lights.
void showOutputLightsOnSetupForm(App& app, bool portOpen, bool active);
// The output port's controls: locked while the calibration holds the port for its reference.
void showOutputControlsOnSetupForm(App& app);
// The logging light and the log file's controls, as the logger stands (it may have stopped by
// itself).
void showLoggingOnSetupForm(App& app);
// The live-output box: the last telegram, or a note that the output is off.
void showLiveOutputOnSetupForm(App& app, std::string_view text);
// The five alarm lamps (red while accepted, blinking while new) and "Accept All", which can be
// pressed while an alarm is new.
void showAlarmsOnSetupForm(App& app);
void enableAlarmAcceptOnSetupForm(App& app, bool enabled);
// The port choice lists back at the ports in use (after a change the user declined).
void showSensorPortOnSetupForm(App& app);
void showOutputPortOnSetupForm(App& app);

}  // namespace uhm
