// What the heading calibration keeps between runs, in the text file Configs/calibration.cfg
// beside the settings:
//
//   # comment
//   reference-latency-ms = 40
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace uhm {

// How late the reference's sentences tell the heading, from a gyro's output filter and its
// line: subtracted from each sentence's arrival. Negative when the uHM's frames are the later.
inline constexpr int kLeastReferenceLatencyMs = -500;
inline constexpr int kMostReferenceLatencyMs = 1000;

struct CalibrationPreferences {
  int referenceLatencyMs = 0;
};

struct CalibrationPreferencesFile {
  CalibrationPreferences preferences;
  std::vector<std::string> errors;  // "line 3: ..." for each line that could not be used
};
CalibrationPreferencesFile parseCalibrationPreferences(std::string_view text);

// The file as it is written: what each line means, then the values.
std::string formatCalibrationPreferences(const CalibrationPreferences& preferences);

}  // namespace uhm
