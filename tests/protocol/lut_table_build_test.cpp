// The correction table built from an acquisition, exactly as the technician's turns give it.
#include "deviation/lut_table_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "protocol/lut_record.h"

namespace uhm {
namespace {

const LocalDateTime kWhen{{2025, 3, 7}, {14, 5, 9, 0}};

// An acquisition where every bin holds the given samples.
class Acquisition {
 public:
  Acquisition() : a_(std::make_unique<CalibrationAcquisition>()) {}
  Acquisition& everyBin(float (*uhmHeadingFor)(int bin)) {
    for (int b = 0; b < kCalibrationBins; ++b)
      set(b, {uhmHeadingFor(b)});
    return *this;
  }
  Acquisition& set(int bin, const std::vector<float>& samples) {
    const auto b = static_cast<std::size_t>(bin);
    a_->binCount[b] = static_cast<std::int32_t>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
      a_->samples[i][b] = samples[i];
    return *this;
  }
  LutTable build(std::vector<std::string>* trace = nullptr) const {
    return buildLookupTable(*a_, kWhen, [trace](std::string_view line) {
      if (trace != nullptr) trace->emplace_back(line);
    });
  }

 private:
  std::unique_ptr<CalibrationAcquisition> a_;
};

float perfect(int bin) {
  return static_cast<float>(bin);
}
float oneDegreeHigh(int bin) {
  return static_cast<float>((bin + 1) % 360);
}

TEST(LutBuildTest, APerfectSensorNeedsNoCorrection) {
  const LutTable table = Acquisition().everyBin(perfect).build();
  EXPECT_EQ(table.valid, 1);
  for (int k = 0; k < kLutEntries; ++k)
    EXPECT_EQ(table.entries[static_cast<std::size_t>(k)], 0) << k;
  EXPECT_EQ(std::string(table.description.begin(), table.description.end()),
            "07-Mar-25 14:05:09   ");
}

TEST(LutBuildTest, ASensorOneDegreeHighIsCorrectedByMinusTen) {
  const LutTable table = Acquisition().everyBin(oneDegreeHigh).build();
  for (int k = 0; k < kLutEntries; ++k)
    EXPECT_EQ(table.entries[static_cast<std::size_t>(k)], -10) << k;
}

// Averages across north: the samples of a bin are unwrapped against it before averaging.
TEST(LutBuildTest, RawAveragesUnwrapAcrossNorth) {
  std::vector<std::string> trace;
  Acquisition().everyBin(perfect).set(359, {359.75f, 0.25f}).set(0, {0.5f, 359.5f}).build(&trace);
  ASSERT_GE(trace.size(), 361u);
  EXPECT_EQ(trace[0], "Raw Average Values:");
  EXPECT_EQ(trace[1], " 0,0.0");
  EXPECT_EQ(trace[360], " 359,0.0");  // not 180.0
}

// Bin 0 is smoothed over bins 358, 359, 0, 1, 2 and bin 359 over 357 ... 1.
TEST(LutBuildTest, SmoothingReachesAroundBothEnds) {
  std::vector<std::string> trace;
  // Only bin 1 reads 5 degrees high: every bin within two of it moves by 1 on smoothing.
  Acquisition().everyBin(perfect).set(1, {6.0f}).build(&trace);
  const auto smoothed = [&](int bin) { return trace[static_cast<std::size_t>(362 + bin)]; };
  ASSERT_EQ(trace[361], "Smoothed Average Values:");
  EXPECT_EQ(smoothed(359), " 359,0.0");  // 359 + 5/5 = 360, which is 0
  EXPECT_EQ(smoothed(0), " 0,1.0");
  EXPECT_EQ(smoothed(3), " 3,4.0");
  EXPECT_EQ(smoothed(4), " 4,4.0");
  trace.clear();
  Acquisition().everyBin(perfect).set(358, {353.0f}).build(&trace);
  EXPECT_EQ(smoothed(0), " 0,359.0");  // 358 reads 5 low: bin 0 averages to -1, i.e. 359
  EXPECT_EQ(smoothed(359), " 359,358.0");
}

// The trace has a line per bin in each of its four parts, in the Part's wording.
TEST(LutBuildTest, TheTraceListsEveryStage) {
  std::vector<std::string> trace;
  Acquisition().everyBin(oneDegreeHigh).build(&trace);
  ASSERT_EQ(trace.size(), 4u * 361u);
  EXPECT_EQ(trace[2 * 361], "Sorted Values:");
  EXPECT_EQ(trace[2 * 361 + 1], " 0,0.0, 359");
  EXPECT_EQ(trace[3 * 361], "Corrections:");
  EXPECT_EQ(trace[3 * 361 + 6], "uHMHead= 5  Correction=-1.0");
}

// Large errors take the short way round: 170 degrees high is corrected by -170, not +190.
TEST(LutBuildTest, LargeErrorsAreCorrectedTheShortWayRound) {
  const LutTable high =
      Acquisition().everyBin([](int bin) { return static_cast<float>((bin + 170) % 360); }).build();
  const LutTable low =
      Acquisition().everyBin([](int bin) { return static_cast<float>((bin + 190) % 360); }).build();
  for (std::size_t k = 0; k < static_cast<std::size_t>(kLutEntries); ++k) {
    EXPECT_EQ(high.entries[k], -1700) << k;
    EXPECT_EQ(low.entries[k], 1700) << k;
  }
}

// An error that changes with heading (20 degrees one way at east, the other way at west), steep
// enough that neighbouring bins' corrections differ by several tenths: each uHM heading k must
// take the correction of the bin the rule names, the first smoothed heading at or above k when
// k lies above its own smoothed value, else the last one at or below it.
TEST(LutBuildTest, EachHeadingTakesTheCorrectionOfTheNeighbourTheSearchFinds) {
  const auto error = [](double bin) { return 20.0 * std::sin(bin * 3.14159265358979 / 180.0); };
  const auto reading = [&](int bin) {
    return std::fmod(static_cast<double>(bin) + error(bin) + 360.0, 360.0);
  };
  Acquisition acquisition;
  for (int bin = 0; bin < kCalibrationBins; ++bin)
    acquisition.set(bin, {static_cast<float>(reading(bin))});
  const LutTable table = acquisition.build();

  // The smoothed headings, sorted with their bins: the neighbours the search chooses from.
  std::vector<std::pair<double, int>> sorted;
  for (int bin = 0; bin < kCalibrationBins; ++bin) {
    double sum = 0;
    for (int l = -2; l <= 2; ++l) {
      double v = reading((bin + l + 360) % 360);
      if (bin - v > 180) v += 360;
      if (bin - v < -180) v -= 360;
      sum += v;
    }
    double smoothed = sum / 5;
    if (smoothed < 0) smoothed += 360;
    if (smoothed >= 360) smoothed -= 360;
    sorted.emplace_back(smoothed, bin);
  }
  std::sort(sorted.begin(), sorted.end());
  int differingNeighbours = 0;
  for (int k = 0; k < kLutEntries; ++k) {
    const auto at = [&](int p) { return sorted[static_cast<std::size_t>(p)]; };
    // Where the error is nought (north and south) a smoothed heading equals a whole degree to
    // the last bit, and which side of it single precision lands on is no fault.
    const bool tie = std::any_of(sorted.begin(), sorted.end(), [k](const auto& entry) {
      return std::fabs(entry.first - k) < 1e-3 || std::fabs(entry.first - k - 360) < 1e-3;
    });
    if (tie) continue;
    int p = 0;
    if (k > at(k).first) {
      while (p < 359 && at(p).first < k)
        ++p;
    } else {
      p = 359;
      while (p > 0 && at(p).first > k)
        --p;
    }
    const auto correction = [&](int q) {
      double d = at(q).second - at(q).first;
      if (d > 180) d -= 360;
      if (d < -180) d += 360;
      return std::nearbyint(d * 10);
    };
    // Within a tenth: the table is worked in single precision.
    EXPECT_NEAR(table.entries[static_cast<std::size_t>(k)], correction(p), 1.0) << k;
    const int other = k > at(k).first ? std::max(p - 1, 0) : std::min(p + 1, 359);
    if (std::fabs(correction(other) - correction(p)) > 1.0) ++differingNeighbours;
  }
  EXPECT_GT(differingNeighbours, 100);  // the other neighbour would have shown
}

TEST(LutRecordTest, TheTableRecordsCrcIsTheKnownOne) {
  LutTable table;
  table.entries[0] = 1;
  table.entries[1] = -1;
  table.valid = 1;
  table.description.fill(' ');
  const LutFrame frame = encodeLutFrame(table, LutKind::ToUhm);
  ASSERT_EQ(frame.size(), 748u);
  EXPECT_EQ(frame[3], 0);  // kind 0
  EXPECT_EQ(frame[746] | frame[747] << 8, 0x1685);
}

TEST(LutRecordTest, FrameCarriesEntriesLittleEndianWithItsCrc) {
  LutTable table;
  table.entries[0] = 1;
  table.entries[1] = -1;
  table.description = lutDescription(kWhen);
  const LutFrame frame = encodeLutFrame(table, LutKind::ToUhm);
  const std::vector<std::uint8_t> head(frame.begin(), frame.begin() + 10);
  EXPECT_EQ(head,
            (std::vector<std::uint8_t>{0xEF, 0xFE, 0xA7, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0, 0}));
  EXPECT_EQ(frame[kLutValidOffset], 1);
  EXPECT_TRUE(lutFrameCrcMatches(frame));
  const LutTable back = lutTableFromFrame(frame);
  EXPECT_EQ(back.entries, table.entries);
  EXPECT_EQ(back.description, table.description);
  EXPECT_EQ(back.valid, 1);
}

}  // namespace
}  // namespace uhm
