/*
 * Moves app.calibrationPreferences to and from one text file in the settings folder; each load
 * replaces all the values in memory and each save writes them all, so load before the first save.
 */
#include "calibration/calibration_preferences_file.h"

#include <filesystem>
#include <optional>
#include <string>

#include "core/status_list.h"
#include "platform/files.h"

namespace uhm {
namespace {

std::filesystem::path preferencesPath(const App& app) {
  return app.paths.settingsFolder / kCalibrationPreferencesFileName;
}

}  // namespace

void loadCalibrationPreferences(App& app) {
  const std::optional<std::string> text = readWholeFile(preferencesPath(app));
  if (!text) {
    // Reset explicitly, so that values from an earlier load do not outlive a file that has gone.
    app.calibrationPreferences = {};
    return;
  }
  const CalibrationPreferencesFile file = parseCalibrationPreferences(*text);
  reportFileProblems(app, kCalibrationPreferencesFileName, file.errors);
  app.calibrationPreferences = file.preferences;
}

bool saveCalibrationPreferences(App& app) {
  if (replaceFileMakingFolder(preferencesPath(app),
                              formatCalibrationPreferences(app.calibrationPreferences))) {
    return true;
  }
  addTimedStatusLine(app, std::string(" ") + kCalibrationPreferencesFileName + " save Failed!");
  return false;
}

}  // namespace uhm
