/*
 * Converts the calibration preferences to and from key-and-value text. Parsing starts from the
 * defaults, and a line it cannot use adds an error and changes no value, so the caller receives
 * preferences and complaints together.
 */
#include "formats/calibration_preferences.h"

#include <charconv>

#include "formats/key_value_lines.h"

namespace uhm {

CalibrationPreferencesFile parseCalibrationPreferences(std::string_view text) {
  CalibrationPreferencesFile file;
  forEachKeyValue(text, [&](std::string_view key, std::string_view value, int number) {
    const std::string where = "line " + std::to_string(number) + ": ";
    if (key != "reference-latency-ms") {
      file.errors.push_back(where + "only reference-latency-ms = N is understood");
      return;
    }
    int milliseconds = 0;
    const auto [end, error] =
        std::from_chars(value.data(), value.data() + value.size(), milliseconds);
    // The number must fill the whole value: "40ms" is refused though it starts with digits, and
    // "1500" because it exceeds 1000.
    if (error != std::errc() || end != value.data() + value.size() ||
        milliseconds < kLeastReferenceLatencyMs || milliseconds > kMostReferenceLatencyMs) {
      file.errors.push_back(where + "reference-latency-ms needs whole milliseconds from " +
                            std::to_string(kLeastReferenceLatencyMs) + " to " +
                            std::to_string(kMostReferenceLatencyMs));
      return;
    }
    // When the key is repeated, the last usable line wins.
    file.preferences.referenceLatencyMs = milliseconds;
  });
  return file;
}

// The limits in the explanation come from the constants the parser checks, so the two cannot drift
// apart.
std::string formatCalibrationPreferences(const CalibrationPreferences& preferences) {
  return "# The uHM heading calibration's preferences, kept by uhmnav.\n"
         "#\n"
         "# reference-latency-ms: how late the reference gyro's heading sentences arrive after\n"
         "# the moment they tell (its output filter and line), in milliseconds, " +
         std::to_string(kLeastReferenceLatencyMs) + " to " +
         std::to_string(kMostReferenceLatencyMs) +
         ".\n"
         "# Taken off each sentence's arrival before the uHM frames are filed against it.\n"
         "reference-latency-ms = " +
         std::to_string(preferences.referenceLatencyMs) + "\n";
}

}  // namespace uhm
