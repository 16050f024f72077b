// The System Setup form.
#pragma once

#include <string_view>

#include "core/app.h"

namespace uhm {

// "Setup" on the main window: the main window is disabled while the System Setup form, its
// child, is open.
void openSetupForm(App& app);
void refreshSetupForm(App& app);
// Marks the form's changes as not yet saved and refreshes its closing buttons.
void markSetupChangesPending(App& app);

// What other subsystems show on the form while it is open; nothing happens when it is not.
// The output's port and active lights.
void showOutputLightsOnSetupForm(App& app, bool on);
// The live-output box: the last telegram, or a note that the output is off.
void showLiveOutputOnSetupForm(App& app, std::string_view text);
// The five alarm lamps (red while accepted, blinking while new) and whether "Accept All" can
// be pressed.
void showAlarmsOnSetupForm(App& app);
void enableAlarmAcceptOnSetupForm(App& app, bool enabled);
// The port choice lists back at the ports in use (after a change the user declined).
void showSensorPortOnSetupForm(App& app);
void showOutputPortOnSetupForm(App& app);

}  // namespace uhm
