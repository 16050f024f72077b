// The heading-correction table as the uHM, the files and the calibration hold it, and the
// acquisition a table is built from.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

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

// The table's description as people read it: without the blanks around it.
std::string lutDescriptionText(const LutTable& table);

inline constexpr int kCalibrationBins = 360;
inline constexpr int kCalibrationSlots = 50;

// The bin of a reference heading: its nearest whole degree, 359.5 and above being 0.
inline int calibrationBin(float referenceHeading) {
  const auto bin = static_cast<int>(std::nearbyint(referenceHeading));
  return bin >= 0 && bin < kCalibrationBins ? bin : 0;
}

// Per bin, what the samples taken while turning one way hold: how far the uHM heading was
// from the reference and how fast the reference turned. Turns both ways part a reference's
// latency from the compass's own error.
struct TurnDirectionSums {
  std::array<double, kCalibrationBins> difference{};  // uHM minus reference, degrees
  std::array<double, kCalibrationBins> rate{};        // degrees a second
  std::array<std::int32_t, kCalibrationBins> count{};
};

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
  std::array<TurnDirectionSums, 2> byDirection{};  // clockwise, anticlockwise
  // The reference latency the samples were filed with, kept at Start: the setting may have
  // changed by the time the table is built.
  std::int32_t latencyMs = 0;
  // Per bin, the uHM's error against the reference interpolated to each sample's moment (uHM
  // minus reference), measured as a verification swing measures it.
  std::array<double, kCalibrationBins> errorSum{};
  std::array<std::int32_t, kCalibrationBins> errorCount{};
  // A table went to the uHM's RAM after this acquisition: a swing then verifies it.
  bool tableSentToRam = false;
};

// A verification swing: one more full turn once a table is in the uHM, its headings filed into
// the same bins as an acquisition's but touching neither the acquisition nor any table.
struct VerificationSwing {
  std::int32_t state = 0;                           // 0 not running, 1 swinging, 2 a full turn done
  std::array<double, kCalibrationBins> errorSum{};  // uHM minus reference, degrees
  std::array<std::int32_t, kCalibrationBins> count{};
  // Degrees the reference has passed through, whichever way it turned.
  std::array<bool, kCalibrationBins> covered{};
  std::int32_t lastBin = -1;  // of the sample before; -1: none yet
};

// Degrees a second beyond which a turn is too fast for a sound calibration: the link's frame
// age becomes a sizeable error.
inline constexpr double kFastTurn = 10.0;

}  // namespace uhm
