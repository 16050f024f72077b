/*
 * Fits a five-term curve, a constant plus sines and cosines of the compass heading and of twice
 * it, to deviation points by least squares, and writes the result as text. Fitting sums the normal
 * equations over the points, solves them, then measures what the curve leaves over. The same basis
 * serves the fit and the evaluation, so coefficients and terms stay in step.
 */
#include "deviation/deviation_model.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace uhm {
namespace {

constexpr int kTerms = 5;
using Row = std::array<double, kTerms>;

// The order of the terms is that of coefficients a to e. At 90 degrees they are 1, 1, 0, 0, -1,
// but for rounding.
Row basis(double compassDegrees) {
  const double c = compassDegrees * std::numbers::pi / 180.0;
  return {1.0, std::sin(c), std::cos(c), std::sin(2.0 * c), std::cos(2.0 * c)};
}

// Solves the normal equations by Gaussian elimination with partial pivoting; false when they
// are singular (the points do not tell the terms apart).
bool solve(std::array<Row, kTerms> m, Row rhs, Row& x) {
  // Works on its own copies of the matrix and right side; x is written only once elimination has
  // succeeded.
  for (int col = 0; col < kTerms; ++col) {
    int pivot = col;
    for (int r = col + 1; r < kTerms; ++r) {
      // The largest remaining entry of the column becomes the pivot, which keeps the factors below
      // at most 1 in size and limits rounding error.
      if (std::fabs(m[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)]) >
          std::fabs(m[static_cast<std::size_t>(pivot)][static_cast<std::size_t>(col)])) {
        pivot = r;
      }
    }
    const auto p = static_cast<std::size_t>(pivot);
    const auto k = static_cast<std::size_t>(col);
    // If even the largest entry is nearly zero, dividing by it would give meaningless
    // coefficients.
    if (std::fabs(m[p][k]) < 1e-9) return false;
    std::swap(m[p], m[k]);
    std::swap(rhs[p], rhs[k]);
    for (std::size_t r = k + 1; r < kTerms; ++r) {
      const double factor = m[r][k] / m[k][k];
      for (std::size_t j = k; j < kTerms; ++j)
        m[r][j] -= factor * m[k][j];
      rhs[r] -= factor * rhs[k];
    }
  }
  // The matrix is now upper triangular, so the last unknown comes first and each row above uses
  // those already found.
  for (int row = kTerms - 1; row >= 0; --row) {
    const auto r = static_cast<std::size_t>(row);
    double sum = rhs[r];
    for (std::size_t j = r + 1; j < kTerms; ++j)
      sum -= m[r][j] * x[j];
    x[r] = sum / m[r][r];
  }
  return true;
}

// "+0.02", "-3.01"; a value that rounds to zero is "+0.00".
std::string signedTwoDecimals(double value) {
  char text[32];
  const double rounded = std::round(value * 100.0) / 100.0;
  // Negative zero equals 0.0, so it is replaced here: -0.004 rounds to -0.0 and would otherwise
  // print as "-0.00".
  std::snprintf(text, sizeof text, "%+.2f", rounded == 0.0 ? 0.0 : rounded);
  return text;
}

}  // namespace

DeviationModel fitDeviation(std::span<const DeviationPoint> points) {
  DeviationModel model;
  std::array<Row, kTerms> normal{};
  Row rhs{};
  for (const DeviationPoint& point : points) {
    const Row f = basis(point.compassDegrees);
    for (std::size_t i = 0; i < kTerms; ++i) {
      for (std::size_t j = 0; j < kTerms; ++j)
        normal[i][j] += f[i] * f[j];
      rhs[i] += f[i] * point.deviationDegrees;
    }
    // Compared by size but stored with its sign. On a tie the earlier point stays.
    if (std::fabs(point.deviationDegrees) > std::fabs(model.largest)) {
      model.largest = point.deviationDegrees;
      model.largestAtDegrees = point.compassDegrees;
    }
  }
  Row x{};
  // Five unknowns need at least five points. With fewer, or when solving fails, the coefficients
  // keep their initial values and the residual below is measured against those.
  if (points.size() >= kTerms && solve(normal, rhs, x)) {
    model.a = x[0];
    model.b = x[1];
    model.c = x[2];
    model.d = x[3];
    model.e = x[4];
  }
  double squares = 0;
  // A second pass, because the residuals need the finished coefficients.
  for (const DeviationPoint& point : points) {
    const double left = point.deviationDegrees - deviationAt(model, point.compassDegrees);
    squares += left * left;
  }
  model.residualRms =
      points.empty() ? 0.0 : std::sqrt(squares / static_cast<double>(points.size()));
  return model;
}

// The index is the compass heading in degrees and the entries are tenths, so each becomes one
// point of the fit.
DeviationModel fitDeviation(const LutTable& table) {
  std::vector<DeviationPoint> points;
  points.reserve(table.entries.size());
  for (std::size_t degree = 0; degree < table.entries.size(); ++degree)
    points.push_back({static_cast<double>(degree), table.entries[degree] / 10.0});
  return fitDeviation(points);
}

double deviationAt(const DeviationModel& model, double compassDegrees) {
  const Row f = basis(compassDegrees);
  return model.a * f[0] + model.b * f[1] + model.c * f[2] + model.d * f[3] + model.e * f[4];
}

std::string deviationCardValue(double deviationDegrees) {
  // Rounded before the letter is chosen, so -0.04 gives "0.0" without a side, while -3.01 gives
  // "3.0 W".
  const double tenths = std::round(std::fabs(deviationDegrees) * 10.0);
  char text[32];
  if (tenths == 0.0) return "0.0";
  std::snprintf(text, sizeof text, "%.1f %c", tenths / 10.0, deviationDegrees > 0 ? 'E' : 'W');
  return text;
}

std::string deviationText(const DeviationModel& model) {
  char residual[32];
  std::snprintf(residual, sizeof residual, "%.2f", model.residualRms);
  char heading[8];
  // The remainder comes after rounding: 359.6 rounds to 360 and is written "000".
  std::snprintf(heading, sizeof heading, "%03d",
                static_cast<int>(std::lround(model.largestAtDegrees)) % 360);
  return "Deviation coefficients: A=" + signedTwoDecimals(model.a) +
         " B=" + signedTwoDecimals(model.b) + " C=" + signedTwoDecimals(model.c) +
         " D=" + signedTwoDecimals(model.d) + " E=" + signedTwoDecimals(model.e) +
         " (fit residual " + residual + " deg RMS); largest deviation " +
         deviationCardValue(model.largest) + " at " + heading;
}

}  // namespace uhm
