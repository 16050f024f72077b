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
// Every 46 ms tick while open: what the form shows of the state (showStateOnSetupForm).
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
// The port lists name each port's device as the port map says now, the ports in use chosen.
void showPortChoices(App& app);
void refreshOffsetLabels(App& app);
void refreshAlarmLabels(App& app);

// The form's lights (the sensor link, the output's port and activity, logging, the five
// alarms: red while accepted, blinking while new), the live-output box, and the controls the
// state locks: "Accept All" while no alarm is new, the output port's while the calibration
// holds the port, the log file's during a logging run. Draws only what changed since the last
// call; everything on a newly designed form.
void showStateOnSetupForm(App& app);

}  // namespace uhm
