// A session recording read into trends: its bytes through the receiver and the decoder as the
// program would have taken them, every frame with a heading a point at its recorded time, the
// link's health once a second and the marks of what changed. For plots of a recording.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "core/trend_history.h"

namespace uhm {

struct RecordedTrends {
  std::unique_ptr<TrendHistory> trends;  // none when the file could not be read
  // A ring's time (milliseconds since the recording started) plus this is milliseconds since
  // 1970 UTC; 0 when the recording does not say when it started.
  std::int64_t epochOffsetMs = 0;
  std::int64_t firstMs = 0;  // the first and last frame with a heading
  std::int64_t lastMs = 0;
  std::string sensor;  // the data source the program detected, or what the header says
  std::string damage;  // where a damaged or cut recording stopped being read; empty if whole
  // What a recording longer than a plot holds leaves out; empty when it is all there.
  std::string leftOut;
  std::string error;  // why nothing could be plotted; empty when trends are there
};

// The most points of a series a plot of a file holds: about 13 days at 20 Hz, in 240 MB.
inline constexpr std::size_t kMostPlotPoints = 20'000'000;

// `sizeBytes` bounds the points a recording can hold (the rings are made that large at most,
// and never larger than `mostPoints`): a longer one is plotted from where its last points
// begin, and says so.
RecordedTrends readRecordedTrends(std::istream& in, std::uint64_t sizeBytes,
                                  std::size_t mostPoints = kMostPlotPoints);

}  // namespace uhm
