#include "setup/settings_file.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "core/status_list.h"
#include "formats/settings_record.h"
#include "platform/files.h"
#include "setup/run_settings_file.h"
#include "setup/setup_form.h"

namespace uhm {
namespace fs = std::filesystem;

fs::path settingsFilePath(const App& app) {
  return app.paths.settingsFolder / kSettingsFileName;
}

void saveSettings(App& app) {
  const SettingsRecord record = encodeSettings(settingsToStore(app));
  app.settings.crc = decodeSettings(record).crc;
  const fs::path file = settingsFilePath(app);
  std::error_code error;
  fs::create_directories(file.parent_path(), error);  // a missing folder is made again
  const std::string_view bytes(reinterpret_cast<const char*>(record.data()), record.size());
  const bool written = replaceFile(file, bytes);
  if (!written) addTimedStatusLine(app, " Config. file save Failed!");
  noteSettingsSaved(app, written);
}

SettingsLoadResult loadSettings(App& app) {
  const fs::path file = settingsFilePath(app);
  std::error_code error;
  if (!fs::exists(file, error)) {
    applyDefaultSettings(app.settings);
    if (!app.run.onlyLooking) saveSettings(app);
    return kSettingsMissing;
  }
  SettingsRecord record{};
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
  // A file shorter than the record is damaged: an empty or zero-filled start would otherwise
  // pass the check, since the CRC of zero bytes is zero.
  if (!in || in.gcount() != static_cast<std::streamsize>(record.size()) ||
      !settingsCrcMatches(record)) {
    applyDefaultSettings(app.settings);
    if (!app.run.onlyLooking) saveSettings(app);
    return kSettingsDamaged;
  }
  app.settings = decodeSettings(record);
  return kSettingsLoaded;
}

void loadSettingsAtStartup(App& app) {
  const SettingsLoadResult result = loadSettings(app);
  if (result == kSettingsLoaded) {
    addTimedStatusLine(app, " Config. file loaded OK.");
    return;
  }
  addTimedStatusLine(app, " Config. file load Failed!");
  addStatusLine(app, "Error " + std::to_string(result) + " Loading defaults");
  // The lines above read as a fault on a new installation, where nothing is wrong.
  if (result == kSettingsMissing && !app.run.onlyLooking) {
    addTimedStatusLine(app, " No settings yet: the defaults are used and saved in Configs/" +
                                std::string(kSettingsFileName));
  }
}

}  // namespace uhm
