#include "deviation/lut_table_build.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "protocol/lut_record.h"
#include "text/digit_mask.h"

namespace uhm {
namespace {

constexpr int kBins = kCalibrationBins;
constexpr int kWrap = 10;      // bins copied around each end for the smoothing
constexpr int kExtBase = 100;  // ext[kExtBase + k] is bin k

// A value counted on the same side of the circle as the index it is compared with; 180 itself
// does not wrap. All arithmetic of the build is single precision.
float unwrap(float value, int index) {
  const float difference = static_cast<float>(index) - value;
  if (difference > 180.0f) return value + 360.0f;
  if (difference < -180.0f) return value - 360.0f;
  return value;
}

float normalise(float value) {
  if (value < 0.0f) return value + 360.0f;
  if (value >= 360.0f) return value - 360.0f;
  return value;
}

std::string tenths(float value) {
  return maskNumber(static_cast<double>(value), 1, 1);
}

}  // namespace

LutTable buildLookupTable(const CalibrationAcquisition& acquisition, const LocalDateTime& when,
                          const TraceLine& trace) {
  std::array<float, kBins> average{};
  trace("Raw Average Values:");
  for (int b = 0; b < kBins; ++b) {
    const auto bin = static_cast<std::size_t>(b);
    const int count = acquisition.binCount[bin];
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
      sum += unwrap(acquisition.samples[static_cast<std::size_t>(i)][bin], b);
    average[bin] = normalise(sum / static_cast<float>(count));
    trace(plainNumber(b) + "," + tenths(average[bin]));
  }

  std::array<float, 1001> ext{};
  for (int b = 0; b < kBins; ++b)
    ext[static_cast<std::size_t>(b + kExtBase)] = average[static_cast<std::size_t>(b)];
  for (int j = 0; j < kWrap; ++j) {
    ext[static_cast<std::size_t>(kExtBase - kWrap + j)] =
        average[static_cast<std::size_t>(kBins - kWrap + j)];
    ext[static_cast<std::size_t>(kExtBase + kBins + j)] = average[static_cast<std::size_t>(j)];
  }

  // Five-point moving average; it reads only the copy, never a value it has smoothed.
  std::array<std::pair<float, int>, kBins> smoothed{};
  trace("Smoothed Average Values:");
  for (int k = 0; k < kBins; ++k) {
    float sum = 0.0f;
    for (int l = -2; l <= 2; ++l)
      sum += unwrap(ext[static_cast<std::size_t>(k + kExtBase + l)], k);
    smoothed[static_cast<std::size_t>(k)] = {normalise(sum / 5.0f), k};
    trace(plainNumber(k) + "," + tenths(smoothed[static_cast<std::size_t>(k)].first));
  }

  // Ascending by value; each value's reference bin travels with it.
  std::sort(smoothed.begin(), smoothed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  trace("Sorted Values:");
  for (int p = 0; p < kBins; ++p) {
    const auto& [value, tag] = smoothed[static_cast<std::size_t>(p)];
    trace(plainNumber(p) + "," + tenths(value) + "," + plainNumber(tag));
  }

  LutTable table;
  trace("Corrections:");
  for (int k = 0; k < kBins; ++k) {
    const auto heading = static_cast<float>(k);
    const auto sorted = [&](int p) { return smoothed[static_cast<std::size_t>(p)].first; };
    int p = 0;
    if (heading > sorted(k)) {
      while (p < kBins - 1 && heading > sorted(p))
        ++p;
    } else {
      p = kBins - 1;
      while (p > 0 && heading < sorted(p))
        --p;
    }
    float correction = static_cast<float>(smoothed[static_cast<std::size_t>(p)].second) - sorted(p);
    if (correction > 180.0f) correction -= 360.0f;
    if (correction < -180.0f) correction += 360.0f;
    table.entries[static_cast<std::size_t>(k)] =
        static_cast<std::int16_t>(std::nearbyint(correction * 10.0f));
    trace("uHMHead=" + plainNumber(k) + "  Correction=" + tenths(correction));
  }
  table.valid = 1;
  table.description = lutDescription(when);
  return table;
}

}  // namespace uhm
