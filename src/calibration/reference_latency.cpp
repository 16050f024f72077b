/*
 * Works out how late the reference still is from an acquisition turned both ways, and words the
 * result for the verdict. The residual comes from the per-direction sums, and the text adds it to
 * the latency already set, so without a residual there is no text.
 */
#include "calibration/reference_latency.h"

#include <algorithm>
#include <cmath>

#include "formats/calibration_preferences.h"

namespace uhm {
namespace {

// Beyond this the latency set and the one seen differ enough to calibrate again: at 15 deg/s,
// 0.15 deg.
constexpr double kWorthSettingMs = 10.0;

}  // namespace

// Averaging within each degree first gives a thinly sampled degree the same weight as a crowded
// one. Means 0.6 deg apart at rates 30 deg/s apart give 1000 * 0.6 / 30 = 20 ms.
std::optional<double> residualReferenceLatencyMs(const CalibrationAcquisition& acquisition) {
  const TurnDirectionSums& clockwise = acquisition.byDirection[0];
  const TurnDirectionSums& anticlockwise = acquisition.byDirection[1];
  double differenceApart = 0;
  double rateApart = 0;
  int bins = 0;
  for (std::size_t bin = 0; bin < clockwise.count.size(); ++bin) {
    const double cw = clockwise.count[bin];
    const double acw = anticlockwise.count[bin];
    // A degree turned one way would divide by zero here, and the compass's own error would not
    // cancel.
    if (cw == 0 || acw == 0) continue;
    differenceApart += clockwise.difference[bin] / cw - anticlockwise.difference[bin] / acw;
    rateApart += clockwise.rate[bin] / cw - anticlockwise.rate[bin] / acw;
    ++bins;
  }
  if (bins < kLeastBinsTurnedBothWays || rateApart <= 0) return std::nullopt;
  return 1000.0 * differenceApart / rateApart;
}

std::string referenceLatencyText(const CalibrationAcquisition& acquisition, int latencySetMs) {
  const std::optional<double> residual = residualReferenceLatencyMs(acquisition);
  if (!residual) return {};
  // With 30 ms set and 8 ms left, the reference appears 38 ms late, and 8 ms is too little for
  // advice.
  const double seen = latencySetMs + *residual;
  const long rounded = std::lround(std::fabs(seen));
  std::string text =
      "; the reference appears " + std::to_string(rounded) + " ms " + (seen < 0 ? "early" : "late");
  if (std::fabs(*residual) > kWorthSettingMs) {
    // Advice the latency control can take: its nearest end when the reference is further off.
    const long advised = std::clamp(std::lround(seen), static_cast<long>(kLeastReferenceLatencyMs),
                                    static_cast<long>(kMostReferenceLatencyMs));
    text += " (latency set: " + std::to_string(latencySetMs) + " ms; set " +
            std::to_string(advised) + " ms and calibrate again)";
  }
  return text;
}

}  // namespace uhm
