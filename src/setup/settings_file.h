// The settings file "uHMNavSettings.cfg" in the Configs folder: loaded once at start-up,
// defaults written back when it is missing or damaged, and saved whole.
#pragma once

#include <filesystem>

#include "core/app.h"

namespace uhm {

inline constexpr const char* kSettingsFileName = "uHMNavSettings.cfg";

enum SettingsLoadResult : std::int32_t {
  kSettingsLoaded = 1,
  kSettingsMissing = -1,
  kSettingsDamaged = -2,
};

std::filesystem::path settingsFilePath(const App& app);

// Reads the file into app.settings; on -1 or -2 the defaults are in place and written back.
[[nodiscard]] SettingsLoadResult loadSettings(App& app);
// Writes the whole record (CRC computed) and refreshes the unit pictures. A write that fails
// is reported in the status list.
void saveSettings(App& app);

// Start-up: loads the settings and reports the result in the status list.
void loadSettingsAtStartup(App& app);

}  // namespace uhm
