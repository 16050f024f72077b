// The heading-correction table as the uHM, the files and the calibration hold it, and the
// acquisition a table is built from.
#pragma once

#include <array>
#include <cstdint>

namespace uhm {

inline constexpr int kLutEntries = 360;
inline constexpr int kLutDescriptionLength = 21;

// One heading-correction table: entry k corrects uHM heading k degrees, in tenths of a degree.
struct LutTable {
  std::int32_t valid = 0;
  std::array<std::int16_t, static_cast<std::size_t>(kLutEntries)> entries{};
  std::array<char, static_cast<std::size_t>(kLutDescriptionLength)>
      description{};  // blank-padded, no terminator
};

// Empties a table: invalid, zero entries, and the given description blank-padded to 21.
void clearLutTable(LutTable& table, const char* description);

inline constexpr int kCalibrationBins = 360;
inline constexpr int kCalibrationSlots = 50;

struct CalibrationAcquisition {
  std::int32_t state = 0;  // 0 never started, 1 acquiring, 2 stopped
  std::int32_t minimumPerBin = 3;
  std::array<std::int32_t, kCalibrationBins> binCount{};
  std::array<std::int32_t, kCalibrationBins> binNext{};
  // Slot-major: all bins of slot 0 first.
  std::array<std::array<float, kCalibrationBins>, kCalibrationSlots> samples{};
  std::int32_t lastBin = 0;
  std::int32_t lastBinCount = 0;
  std::int32_t liveTick = 0;  // the calibration form's live display counts 1..7
  std::int32_t samplesTaken = 0;
  std::int32_t fastSamples = 0;  // taken while the vessel turned faster than kFastTurn
};

// Degrees a second beyond which a turn is too fast for a sound calibration: the link's frame
// age becomes a sizeable error.
inline constexpr double kFastTurn = 10.0;

}  // namespace uhm
