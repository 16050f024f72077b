// The settings file beside the program.
#pragma once

#include "core/app.h"

namespace uhm {

// Loads the settings (defaults when missing or damaged) and reports the result in the
// status list.
void loadSettingsAtStartup(App& app);
// Writes the whole settings record and refreshes the main window's unit pictures.
void saveSettings(App& app);

}  // namespace uhm
