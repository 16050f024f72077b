#include "setup/settings_file.h"

#include <algorithm>
#include <cstdio>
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

namespace {

// `links`: a save the user asks for goes through a link to the file it names; the defaults the
// program writes over a damaged or missing file put a file in place of a link instead.
void storeSettings(App& app, Links links) {
  const SettingsRecord record = encodeSettings(settingsToStore(app));
  app.settings.crc = decodeSettings(record).crc;
  const fs::path file = settingsFilePath(app);
  std::error_code error;
  fs::create_directories(file.parent_path(), error);  // a missing folder is made again
  const std::string_view bytes(reinterpret_cast<const char*>(record.data()), record.size());
  const bool written = replaceFile(file, bytes, links);
  if (!written) addTimedStatusLine(app, " Config. file save Failed!");
  noteSettingsSaved(app, written);
}

}  // namespace

void saveSettings(App& app) {
  storeSettings(app, Links::Follow);
}

SettingsLoadResult loadSettings(App& app) {
  const fs::path file = settingsFilePath(app);
  std::error_code error;
  if (!fs::exists(file, error)) {
    applyDefaultSettings(app.settings);
    if (!app.run.onlyLooking) storeSettings(app, Links::Replace);
    return kSettingsMissing;
  }
  SettingsRecord record{};
  // Only a regular file is read (a FIFO would hold the start for ever), and of a longer one
  // only the record's bytes.
  const UserFile read = readRegularFile(file, record.size(), Beyond::Cut);
  if (read.text) std::copy(read.text->begin(), read.text->end(), record.begin());
  // A file shorter than the record is damaged: an empty or zero-filled start would otherwise
  // pass the check, since the CRC of zero bytes is zero; so is a record of zeros, which no
  // save writes (port 0, no rate) and which the check cannot tell.
  const bool zeros = std::all_of(record.begin(), record.end(), [](auto b) { return b == 0; });
  if (!read.text || read.text->size() != record.size() || zeros || !settingsCrcMatches(record)) {
    applyDefaultSettings(app.settings);
    if (!app.run.onlyLooking) storeSettings(app, Links::Replace);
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
