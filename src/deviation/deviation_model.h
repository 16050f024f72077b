// The classic five-coefficient deviation model a compass adjuster works with, fitted to a
// correction table by least squares:
//
//   deviation(c) = A + B sin c + C cos c + D sin 2c + E cos 2c
//
// c is the compass (uHM) heading and the deviation is the correction applied to it (reference
// minus uHM, East positive), in degrees, as on a deviation card.
#pragma once

#include <span>
#include <string>

#include "protocol/lut_table.h"

namespace uhm {

struct DeviationPoint {
  double compassDegrees;
  double deviationDegrees;
};

struct DeviationModel {
  double a = 0;
  double b = 0;
  double c = 0;
  double d = 0;
  double e = 0;
  double residualRms = 0;  // of the points about the fitted curve, degrees
  double largest = 0;      // the deviation of largest size among the points, signed
  double largestAtDegrees = 0;
};

// Least squares over the points; with fewer than five points, or points that cannot separate
// the five terms (all on one heading), every coefficient is 0 and only the residual and the
// largest deviation are given.
DeviationModel fitDeviation(std::span<const DeviationPoint> points);
// The 360 entries of a table (tenths of a degree at each whole compass degree).
DeviationModel fitDeviation(const LutTable& table);

// The fitted deviation at a compass heading, degrees.
double deviationAt(const DeviationModel& model, double compassDegrees);

// "Deviation coefficients: A=+0.02 B=-3.01 C=+0.00 D=+0.01 E=-1.49 (fit residual 0.36 deg RMS);
// largest deviation 4.5 E at 045"
std::string deviationText(const DeviationModel& model);

// A deviation as a card writes it: one decimal and E or W ("3.0 E", "1.5 W", "0.0").
std::string deviationCardValue(double deviationDegrees);

}  // namespace uhm
