#include "setup/settings_file.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "core/status_list.h"
#include "display/main_window.h"
#include "setup/settings_record.h"

namespace uhm {
namespace fs = std::filesystem;

fs::path settingsFilePath(const App& app) {
  return app.paths.settingsFolder / kSettingsFileName;
}

namespace {

// Writes the record to a temporary file beside the target and renames it over the target, so
// a crash or a full disk never leaves a half-written settings file. The folder is created
// when missing.
bool writeRecordAtomically(const fs::path& file, const SettingsRecord& record) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  const fs::path temporary = file.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(record.data()),
              static_cast<std::streamsize>(record.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temporary, error);
      return false;
    }
  }
  fs::rename(temporary, file, error);
  if (error) {
    fs::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace

void saveSettings(App& app) {
  const SettingsRecord record = encodeSettings(app.settings);
  app.settings.crc = decodeSettings(record).crc;
  if (!writeRecordAtomically(settingsFilePath(app), record)) {
    addTimedStatusLine(app, " Config. file save Failed!");
  }
  refreshUnitPictures(app);
}

std::int32_t loadSettings(App& app) {
  const fs::path file = settingsFilePath(app);
  std::error_code error;
  if (!fs::exists(file, error)) {
    applyDefaultSettings(app.settings);
    saveSettings(app);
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
    saveSettings(app);
    return kSettingsDamaged;
  }
  app.settings = decodeSettings(record);
  return kSettingsLoaded;
}

void loadSettingsAtStartup(App& app) {
  const std::int32_t result = loadSettings(app);
  if (result == kSettingsLoaded) {
    addTimedStatusLine(app, " Config. file loaded OK.");
    return;
  }
  addTimedStatusLine(app, " Config. file load Failed!");
  addStatusLine(app, "Error " + std::to_string(result) + " Loading defaults");
}

}  // namespace uhm
