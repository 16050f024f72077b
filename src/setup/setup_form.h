// The System Setup form.
#pragma once

#include "core/app.h"

namespace uhm {

enum SetupControl : int {
  SensorPortChoice = 5060,
  OutputPortChoice = 5111,
};

// "Setup" on the main window: the main window is disabled while the System Setup form, its
// child, is open.
void openSetupForm(App& app);
void refreshSetupForm(App& app);
// Marks the form's changes as not yet saved and refreshes its closing buttons.
void markSetupChangesPending(App& app);

}  // namespace uhm
