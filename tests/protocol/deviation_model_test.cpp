// The deviation model fitted to correction tables: known curves come back, what the five terms
// cannot hold is the residual, and the verdict and card texts read as an adjuster writes them.
#include "deviation/deviation_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace uhm {
namespace {

struct Curve {
  double a, b, c, d, e;
  double thirdHarmonic = 0;  // amplitude of a sin 3c the model has no term for
};

// A table as the build would store the curve: tenths of a degree at each whole degree.
LutTable tableOf(const Curve& k) {
  LutTable table{};
  table.valid = 1;
  for (int degree = 0; degree < kLutEntries; ++degree) {
    const double c = degree * std::numbers::pi / 180.0;
    const double deviation = k.a + k.b * std::sin(c) + k.c * std::cos(c) + k.d * std::sin(2 * c) +
                             k.e * std::cos(2 * c) + k.thirdHarmonic * std::sin(3 * c);
    table.entries[static_cast<std::size_t>(degree)] =
        static_cast<std::int16_t>(std::lround(deviation * 10.0));
  }
  return table;
}

void expectCoefficients(const DeviationModel& m, const Curve& k) {
  EXPECT_NEAR(m.a, k.a, 0.01);
  EXPECT_NEAR(m.b, k.b, 0.01);
  EXPECT_NEAR(m.c, k.c, 0.01);
  EXPECT_NEAR(m.d, k.d, 0.01);
  EXPECT_NEAR(m.e, k.e, 0.01);
}

TEST(DeviationModelTest, ATableOfKnownCoefficientsGivesThemBack) {
  const Curve curves[] = {
      {0.02, -3.01, 0.0, 0.01, -1.49},
      {-1.2, 0.5, 2.75, -0.8, 0.3},
      {0, 0, 0, 0, 0},
  };
  for (const Curve& k : curves) {
    const DeviationModel m = fitDeviation(tableOf(k));
    expectCoefficients(m, k);
    // Only the rounding to tenths is left: at most 0.05, about 0.03 RMS.
    EXPECT_LT(m.residualRms, 0.035);
    EXPECT_NEAR(deviationAt(m, 90.0), k.a + k.b - k.e, 0.02);
  }
}

TEST(DeviationModelTest, AThirdHarmonicIsLeftAsTheResidual) {
  const Curve k{0.4, -2.0, 1.0, 0.5, -0.7, 1.0};
  const DeviationModel m = fitDeviation(tableOf(k));
  expectCoefficients(m, k);
  EXPECT_NEAR(m.residualRms, 1.0 / std::numbers::sqrt2, 0.01);  // the RMS of sin 3c
}

TEST(DeviationModelTest, TooFewOrDegeneratePointsGiveNoCoefficients) {
  const std::vector<DeviationPoint> few = {{0, 1}, {90, 2}, {180, 1}, {270, 0}};
  const std::vector<DeviationPoint> oneHeading(20, DeviationPoint{45, 1.5});
  for (const auto& points : {few, oneHeading}) {
    const DeviationModel m = fitDeviation(points);
    EXPECT_EQ(m.a, 0);
    EXPECT_EQ(m.b, 0);
    EXPECT_EQ(m.e, 0);
    EXPECT_GT(m.residualRms, 0);  // the deviations themselves
    EXPECT_NE(m.largest, 0);
  }
  EXPECT_EQ(fitDeviation(std::vector<DeviationPoint>{}).residualRms, 0);
}

TEST(DeviationModelTest, VerdictAndCardTexts) {
  DeviationModel m;
  m.a = 0.02;
  m.b = -3.014;
  m.c = -0.004;  // rounds to zero: no "-0.00"
  m.d = 0.01;
  m.e = -1.49;
  m.residualRms = 0.356;
  m.largest = -4.52;
  m.largestAtDegrees = 90;
  EXPECT_EQ(deviationText(m),
            "Deviation coefficients: A=+0.02 B=-3.01 C=+0.00 D=+0.01 E=-1.49 (fit residual 0.36 "
            "deg RMS); largest deviation 4.5 W at 090");
  const struct {
    double value;
    const char* text;
  } cards[] = {{3.0, "3.0 E"}, {-1.54, "1.5 W"}, {0.04, "0.0"}, {-0.04, "0.0"}, {0.05, "0.1 E"}};
  for (const auto& c : cards)
    EXPECT_EQ(deviationCardValue(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace uhm
