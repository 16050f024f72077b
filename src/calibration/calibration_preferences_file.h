// The calibration's preferences file in the Configs folder, read when the calibration form
// opens and written whenever the technician changes a preference on it.
#pragma once

#include "core/app.h"

namespace uhm {

inline constexpr const char* kCalibrationPreferencesFileName = "calibration.cfg";

// A missing file is the defaults. Each line that cannot be used is named in the status list
// and its default kept; the file itself is left as it is until a preference is changed.
void loadCalibrationPreferences(App& app);
// False, with a status line, when the file could not be written; the preference still holds
// for this run.
bool saveCalibrationPreferences(App& app);

}  // namespace uhm
