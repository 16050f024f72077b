#include "setup/run_settings_file.h"

#include "core/config_files.h"
#include "core/status_list.h"

namespace uhm {
namespace {

// A log file named in the text file without a folder, or with a relative one, is under
// LogData/: the file is the installation's, not the shell's that started it.
void placeLogFileUnder(const std::filesystem::path& folder, RunSettings& settings,
                       const std::string& source) {
  for (RunSetting& setting : settings.given) {
    if (setting.key != RunKey::LogFile || setting.source != source) continue;
    const std::filesystem::path path(setting.value.text);
    if (path.is_relative()) setting.value.text = (folder / path).string();
  }
}

}  // namespace

void loadRunSettings(App& app) {
  const std::string fileName = std::string("Configs/") + kRunSettingsFileName;
  const UserFile user = readConfigFile(app, kRunSettingsFileName, runFileTemplate());
  if (!user.unreadable.empty()) {
    addTimedStatusLine(
        app, " " + fileName + ": " + user.unreadable + "; the settings file's values are used");
  }
  if (user.text) {
    RunFile file = parseRunFile(*user.text, fileName);
    reportFileProblems(app, fileName, file.errors);
    placeLogFileUnder(app.paths.logFolder, file.settings, fileName);
    app.run.settings.addUnder(file.settings);
  }

  const NavSettings saved = app.settings;
  app.run.stored = saved;
  app.run.settingsApplied = true;
  std::string over;
  for (const RunSetting& setting : app.run.settings.given) {
    switch (setting.key) {
      case RunKey::Log:
        app.logAtStartup = isOn(setting.value.number);  // the later of --log and log = ...
        break;
      default:  // the log file is looked up when logging starts (runLogFileName)
        applyRunValue(setting.key, setting.value, app.settings);
        break;
    }
    const std::optional<RunValue> under = settingsValue(setting.key, saved);
    if (under && *under != setting.value) {
      over += std::string(over.empty() ? "" : ", ") + std::string(runKeyName(setting.key)) + " " +
              runValueText(setting.key, setting.value) + " (" + setting.source + ")";
    }
  }
  if (!over.empty()) addTimedStatusLine(app, " Over the settings file for this run: " + over);
}

NavSettings settingsToStore(App& app) {
  NavSettings toStore = app.settings;
  if (!app.run.settingsApplied) return toStore;  // the load's own save: nothing laid over yet
  std::erase_if(app.run.settings.given, [&](const RunSetting& setting) {
    const std::optional<RunValue> now = settingsValue(setting.key, app.settings);
    if (!now) return false;                  // log, log-file: no field of the record
    if (*now != setting.value) return true;  // changed since: the user's from now on
    applyRunValue(setting.key, *settingsValue(setting.key, app.run.stored), toStore);
    return false;
  });
  app.run.stored = toStore;
  return toStore;
}

}  // namespace uhm
