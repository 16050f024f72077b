// The verdict on a built table: the numbers a technician judges it by, and the warnings of a
// bad acquisition.
#include "calibration/lut_quality.h"

#include <gtest/gtest.h>

#include <memory>

#include "calibration/lut_build.h"
#include "calibration/verification_swing.h"

namespace uhm {
namespace {

// Every bin with `count` samples of a uHM reading `error` degrees off the reference.
std::unique_ptr<CalibrationAcquisition> acquired(float error, int count = 5) {
  auto a = std::make_unique<CalibrationAcquisition>();
  for (std::size_t b = 0; b < kCalibrationBins; ++b) {
    a->binCount[b] = count;
    for (int i = 0; i < count; ++i) {
      float h = static_cast<float>(b) + error + 0.1f * static_cast<float>(i % 3 - 1);
      if (h < 0) h += 360.0f;
      if (h >= 360.0f) h -= 360.0f;
      a->samples[static_cast<std::size_t>(i)][b] = h;
    }
  }
  return a;
}

LutTable built(const CalibrationAcquisition& a) {
  return buildLookupTable(a, {{2026, 12, 15}, {9, 0, 0, 0}}, [](std::string_view) {});
}

TEST(LutQualityTest, ATableThatWorksLeavesNoResidual) {
  const auto a = acquired(3.0f);
  const LutTable table = built(*a);
  const LutVerdict verdict = judgeTable(table, *a);
  EXPECT_NEAR(verdict.largestCorrection, -3.0, 0.05);
  EXPECT_NEAR(verdict.rmsCorrection, 3.0, 0.05);
  EXPECT_FALSE(verdict.correctionTooLarge);
  EXPECT_EQ(verdict.longestThinRun, 0);
  EXPECT_LT(verdict.rmsResidual, 0.05);
  EXPECT_EQ(verdict.text.substr(0, 66),
            " LUT built: largest correction -3.0 deg, RMS 3.0 deg, residual RMS");
  EXPECT_EQ(verdict.text.find("WARNING"), std::string::npos);
  for (const auto& residual : residualErrors(table, *a)) {
    ASSERT_TRUE(residual);
    EXPECT_NEAR(*residual, 0.0, 0.1);
  }
  // Without the table the same headings are 3 degrees off.
  EXPECT_NEAR(*residualErrors(LutTable{}, *a)[100], -3.0, 0.1);
}

TEST(LutQualityTest, LargeCorrectionsAndThinRunsAreWarnedAbout) {
  const auto a = acquired(35.0f);
  for (std::size_t b = 350; b < 360; ++b)
    a->binCount[b] = 3;  // a run of ten bins with only the minimum: a turn too fast
  for (std::size_t b = 0; b < 2; ++b)
    a->binCount[b] = 3;  // and it carries on across north
  const LutVerdict verdict = judgeTable(built(*a), *a);
  EXPECT_TRUE(verdict.correctionTooLarge);
  EXPECT_EQ(verdict.longestThinRun, 12);
  EXPECT_NE(verdict.text.find("WARNING: a correction exceeds 30 deg"), std::string::npos);
  EXPECT_NE(verdict.text.find("WARNING: 12 neighbouring bins hold only the minimum of samples"),
            std::string::npos);
}

// A table that does not fit the headings it is judged on: more than a degree RMS left is
// warned about, a degree or less is not.
TEST(LutQualityTest, AResidualAboveOneDegreeIsWarnedAbout) {
  const auto straight = acquired(0.0f);
  const LutTable table = built(*straight);
  const struct {
    float error;
    bool warned;
  } cases[] = {{0.9f, false}, {1.2f, true}, {-1.5f, true}};
  for (const auto& c : cases) {
    const LutVerdict verdict = judgeTable(table, *acquired(c.error));
    EXPECT_EQ(verdict.rmsResidual > 1.0, c.warned) << c.error;
    EXPECT_EQ(
        verdict.text.find("WARNING: the table leaves more than 1 deg RMS") != std::string::npos,
        c.warned)
        << c.error;
  }
}

TEST(LutQualityTest, BinsWithoutSamplesHaveNoResidual) {
  const auto a = acquired(0.0f);
  a->binCount[42] = 0;
  const auto residuals = residualErrors(built(*acquired(0.0f)), *a);
  EXPECT_FALSE(residuals[42]);
  EXPECT_TRUE(residuals[43]);
}

// Samples taken in turns faster than 10 deg/s: a fifth of them or more is warned about (the
// frame age is then a sizeable error), fewer is a passing swing.
TEST(LutQualityTest, LongStretchesOfFastTurningAreWarnedAbout) {
  const auto a = acquired(0.0f);
  const LutTable table = built(*a);
  const struct {
    int taken, fast;
    bool warned;
  } cases[] = {{1800, 360, true}, {1800, 359, false}, {1800, 1800, true}, {0, 0, false}};
  for (const auto& c : cases) {
    a->samplesTaken = c.taken;
    a->fastSamples = c.fast;
    const std::string text = judgeTable(table, *a).text;
    EXPECT_EQ(text.find("WARNING: the vessel turned faster than 10 deg/s") != std::string::npos,
              c.warned)
        << c.fast << "/" << c.taken << ": " << text;
  }
  a->samplesTaken = 1800;
  a->fastSamples = 900;
  EXPECT_NE(judgeTable(table, *a).text.find("for 50% of the samples"), std::string::npos);
}

// A uHM that reads 2 degrees high is drawn the same way whether the table's residual or a
// verification swing found it: as the correction still to make (-2) at the compass heading the
// table is looked up with (the reference's degree plus 2), as the tables' own curves are drawn.
TEST(LutQualityTest, LeftOversAreDrawnWithTheCorrectionsSignAlongTheCompassHeading) {
  const auto a = acquired(2.0f);
  const auto residual = byCompassDegree(residualLeftOvers(LutTable{}, *a));
  VerificationSwing swing;
  for (std::size_t bin = 0; bin < kCalibrationBins; ++bin) {
    swing.errorSum[bin] = 2.0;
    swing.count[bin] = 1;
  }
  const auto swung = byCompassDegree(verificationLeftOvers(swing, LutTable{}));
  for (const std::size_t degree : {2u, 100u, 359u, 1u}) {
    ASSERT_TRUE(residual[degree]) << degree;
    ASSERT_TRUE(swung[degree]) << degree;
    EXPECT_NEAR(*residual[degree], -2.0, 0.05) << degree;
    EXPECT_NEAR(*swung[degree], -2.0, 1e-9) << degree;
  }
  // With a table in the uHM, the swing's heading is the corrected one: its compass heading is
  // that less the table's correction.
  LutTable table;
  table.valid = 1;
  table.entries.fill(-20);  // -2 degrees everywhere
  swing.errorSum.fill(0.5);
  const auto withTable = byCompassDegree(verificationLeftOvers(swing, table));
  ASSERT_TRUE(withTable[102]);  // reference 100, shown 100.5, compass 102.5 (to even: 102)
  EXPECT_NEAR(*withTable[102], -0.5, 1e-9);
}

}  // namespace
}  // namespace uhm
