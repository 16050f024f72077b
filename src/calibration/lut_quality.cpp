/*
 * Measures a correction table against the acquisition it was built from and puts the result into
 * numbers, warnings and one line of text. The residuals all come from residualAt, which averages a
 * bin's uHM headings, applies the table and takes what is still missing. The results are arranged
 * either per reference bin or as points at the compass heading, which byCompassDegree turns into a
 * curve. Table entries are tenths of a degree, and differences of headings are wrapped to half a
 * turn.
 */
#include "calibration/lut_quality.h"

#include <cmath>
#include <cstdio>

#include "calibration/reference_latency.h"
#include "core/status_list.h"
#include "deviation/angles.h"
#include "deviation/deviation_model.h"

namespace uhm {
namespace {

// The bin's samples averaged on the circle around the bin itself.
double averageAround(const CalibrationAcquisition& a, std::size_t bin) {
  // Each sample counts as its distance from the bin, so the seam at 359/0 does no harm. Samples
  // 359 and 2 in bin 0 become -1 and 2, mean 0.5, where a plain mean would give 180.5. The result
  // can therefore lie slightly below 0 or above 359. The bin must not be empty, as the sum is
  // divided by its count.
  double sum = 0;
  const int count = a.binCount[bin];
  for (int i = 0; i < count; ++i) {
    sum += static_cast<double>(bin) +
           wrap180(static_cast<double>(a.samples[static_cast<std::size_t>(i)][bin]) -
                   static_cast<double>(bin));
  }
  return sum / count;
}

// What the table leaves on a bin's average uHM heading, at that heading; nothing for a bin
// without samples.
std::optional<LeftOver> residualAt(const LutTable& table, const CalibrationAcquisition& a,
                                   std::size_t bin) {
  if (a.binCount[bin] == 0) return std::nullopt;
  const double uhm = averageAround(a, bin);
  // The table is looked up at the uHM's heading, not at the reference bin. For bin 90 with a mean
  // of 87.0 and an entry of 25, the corrected heading is 89.5 and +0.5 is left.
  const double corrected = uhm + table.entries[static_cast<std::size_t>(wholeDegree(uhm))] / 10.0;
  return LeftOver{uhm, wrap180(static_cast<double>(bin) - corrected)};
}

}  // namespace

LutVerdict judgeTable(const LutTable& table, const CalibrationAcquisition& acquisition) {
  LutVerdict verdict;
  double sumOfSquares = 0;
  for (const std::int16_t entry : table.entries) {
    const double degrees = entry / 10.0;
    sumOfSquares += degrees * degrees;
    // Compares magnitudes but stores the signed value; of two equally large corrections the first
    // is kept.
    if (std::fabs(degrees) > std::fabs(verdict.largestCorrection)) {
      verdict.largestCorrection = degrees;
    }
  }
  verdict.rmsCorrection = std::sqrt(sumOfSquares / static_cast<double>(table.entries.size()));
  verdict.correctionTooLarge = std::fabs(verdict.largestCorrection) > kSuspiciousCorrection;

  // Runs of bins that reached only the minimum, around the circle.
  int run = 0;
  // Two rounds let a run across 359/0 count as one. If only bins 358 to 2 are thin, the first
  // round ends with 3 at bin 2, and the second reaches the true 5. The cap below keeps a circle of
  // thin bins at 360 instead of 720.
  for (int i = 0; i < 2 * kCalibrationBins; ++i) {
    const auto bin = static_cast<std::size_t>(i % kCalibrationBins);
    run = acquisition.binCount[bin] <= acquisition.minimumPerBin ? run + 1 : 0;
    verdict.longestThinRun = std::max(verdict.longestThinRun, std::min(run, kCalibrationBins));
  }

  double residualSquares = 0;
  int residualBins = 0;
  for (const auto& residual : residualErrors(table, acquisition)) {
    if (!residual) continue;
    residualSquares += *residual * *residual;
    ++residualBins;
  }
  // Without a sampled bin the residual stays at 0, which avoids a division by zero.
  if (residualBins > 0) verdict.rmsResidual = std::sqrt(residualSquares / residualBins);

  char line[200];
  std::snprintf(line, sizeof line,
                " LUT built: largest correction %+.1f deg, RMS %.1f deg, residual RMS %.2f deg",
                verdict.largestCorrection, verdict.rmsCorrection, verdict.rmsResidual);
  if (verdict.correctionTooLarge) verdict.warnings.emplace_back("a correction exceeds 30 deg");
  if (verdict.rmsResidual > kSuspiciousResidual) {
    verdict.warnings.emplace_back("the table leaves more than 1 deg RMS on the acquired headings");
  }
  // A fifth of the samples or more taken in fast turns: a stretch, not a passing swing.
  if (acquisition.samplesTaken > 0 && acquisition.fastSamples * 5 >= acquisition.samplesTaken) {
    // With 40 fast samples of 200, 40 * 5 reaches 200 and the text says 20%; integer division
    // drops any fraction.
    verdict.warnings.push_back(
        "the vessel turned faster than 10 deg/s for " +
        std::to_string(100 * acquisition.fastSamples / acquisition.samplesTaken) +
        "% of the samples");
  }
  if (verdict.longestThinRun > kSuspiciousThinRun) {
    verdict.warnings.push_back(std::to_string(verdict.longestThinRun) +
                               " neighbouring bins hold only the minimum of samples");
  }
  verdict.text = line;
  for (const std::string& warning : verdict.warnings)
    verdict.text += "; WARNING: " + warning;
  verdict.text += referenceLatencyText(acquisition, acquisition.latencyMs);
  return verdict;
}

std::array<std::optional<double>, kCalibrationBins> residualErrors(
    const LutTable& table, const CalibrationAcquisition& acquisition) {
  std::array<std::optional<double>, kCalibrationBins> residuals{};
  for (std::size_t bin = 0; bin < residuals.size(); ++bin) {
    if (const auto left = residualAt(table, acquisition, bin)) residuals[bin] = left->correction;
  }
  return residuals;
}

// Several reference bins can land on one compass degree, and some degrees get none. Two left-overs
// of 1 and 3 on the same degree give 2; a degree without one stays empty rather than 0.
std::array<std::optional<double>, kCalibrationBins> byCompassDegree(
    const std::vector<LeftOver>& leftOvers) {
  std::array<double, kCalibrationBins> sum{};
  std::array<int, kCalibrationBins> count{};
  for (const LeftOver& left : leftOvers) {
    const auto degree = static_cast<std::size_t>(wholeDegree(left.compassHeading));
    sum[degree] += left.correction;
    ++count[degree];
  }
  std::array<std::optional<double>, kCalibrationBins> curve{};
  for (std::size_t degree = 0; degree < curve.size(); ++degree) {
    if (count[degree] > 0) curve[degree] = sum[degree] / count[degree];
  }
  return curve;
}

std::vector<LeftOver> residualLeftOvers(const LutTable& table,
                                        const CalibrationAcquisition& acquisition) {
  std::vector<LeftOver> leftOvers;
  for (std::size_t bin = 0; bin < kCalibrationBins; ++bin) {
    if (const auto left = residualAt(table, acquisition, bin)) leftOvers.push_back(*left);
  }
  return leftOvers;
}

std::array<std::optional<double>, kCalibrationBins> acquisitionErrors(
    const CalibrationAcquisition& acquisition) {
  std::array<std::optional<double>, kCalibrationBins> errors{};
  for (std::size_t bin = 0; bin < errors.size(); ++bin) {
    // An empty bin is skipped, so a missing measurement cannot be mistaken for an error of zero.
    if (acquisition.errorCount[bin] > 0) {
      errors[bin] = acquisition.errorSum[bin] / acquisition.errorCount[bin];
    }
  }
  return errors;
}

void reportDeviation(App& app, const LutTable& table) {
  if (table.valid != 1) return;
  const std::string line = deviationText(fitDeviation(table));
  app.kit.trace(line);
  addTimedStatusLine(app, " " + line);
}

}  // namespace uhm
