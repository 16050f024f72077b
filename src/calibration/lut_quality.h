// How good a built table is, told to the technician before it goes to the uHM: the largest
// and the RMS correction, the signs of a bad acquisition, and what error is left after the
// table is applied to the acquired headings.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/app.h"
#include "protocol/lut_table.h"

namespace uhm {

struct LutVerdict {
  double largestCorrection = 0;       // degrees, by magnitude, with its sign
  double rmsCorrection = 0;           // degrees
  double rmsResidual = 0;             // degrees left on the acquired headings with the table on
  bool correctionTooLarge = false;    // some correction beyond 30 degrees
  int longestThinRun = 0;             // neighbouring bins holding only the minimum of samples
  std::vector<std::string> warnings;  // each sign of a bad acquisition, as the text says it
  std::string text;                   // one line for the status list and the trace
};

inline constexpr double kSuspiciousCorrection = 30.0;  // degrees
inline constexpr int kSuspiciousThinRun = 5;           // bins
// A table that leaves this much on the very headings it was built from was built from samples
// that disagree with each other (a reference that jumped, a turn too fast for the link).
inline constexpr double kSuspiciousResidual = 1.0;  // degrees RMS

// The latency the acquisition itself shows when it turned both ways is told against the one
// its samples were filed with.
LutVerdict judgeTable(const LutTable& table, const CalibrationAcquisition& acquisition);

// Per reference bin, the heading error left when the table corrects the bin's average uHM
// heading, in degrees (wrapped to -180..180); nothing for a bin without samples.
std::array<std::optional<double>, kCalibrationBins> residualErrors(
    const LutTable& table, const CalibrationAcquisition& acquisition);

// A correction still to be made, as the tables' curves show corrections: degrees to add to the
// uHM's heading (reference minus uHM), at the compass heading the table is looked up with.
struct LeftOver {
  double compassHeading = 0;  // degrees
  double correction = 0;      // degrees
};
// The left-overs as one curve: per whole compass degree, the mean of those that fall on it.
std::array<std::optional<double>, kCalibrationBins> byCompassDegree(
    const std::vector<LeftOver>& leftOvers);
// What the table leaves on the acquired headings, drawn as a correction.
std::vector<LeftOver> residualLeftOvers(const LutTable& table,
                                        const CalibrationAcquisition& acquisition);

// Per reference bin, the uHM's mean error in the acquisition (uHM minus the reference at each
// sample's moment, degrees, as a verification swing measures it), before any table; nothing for
// a bin without samples.
std::array<std::optional<double>, kCalibrationBins> acquisitionErrors(
    const CalibrationAcquisition& acquisition);

// The deviation model fitted to a table that holds one, in the trace and the status list: after
// a build, a CSV import and a .LUT load.
void reportDeviation(App& app, const LutTable& table);

}  // namespace uhm
