// The verification swing: after a table is sent to the uHM's RAM, one more full turn against
// the reference tells the error the uHM has left, degree by degree, beside the error it had
// before the table (from the acquisition). An adjuster signs a table off only after one.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calibration/lut_quality.h"
#include "core/app.h"

namespace uhm {

struct VerificationFigures {
  double rmsAfter = 0;       // degrees
  double largestAfter = 0;   // degrees, by magnitude, with its sign
  bool beforeKnown = false;  // the acquisition holds samples to compare with
  double rmsBefore = 0;
  double largestBefore = 0;
  std::string text;  // one line for the status list and the trace
};

void startVerification(App& app);
// Stopped before a full turn: nothing is reported and the swing is forgotten.
void cancelVerification(App& app);
// One uHM heading against the reference interpolated to its arrival. The swing ends by
// itself when the reference has passed through every degree, and reports.
void fileVerificationSample(App& app, float referenceHeading, float uhmHeading);

// Per degree of the reference, the uHM's mean error in the swing; nothing where it took none.
std::array<std::optional<double>, kCalibrationBins> verificationErrors(
    const VerificationSwing& swing);
// What the swing found left, drawn as a correction still to make (reference minus uHM) at the
// compass heading: the uHM's corrected heading less the table's correction there.
std::vector<LeftOver> verificationLeftOvers(const VerificationSwing& swing, const LutTable& table);
VerificationFigures judgeVerification(const VerificationSwing& swing,
                                      const CalibrationAcquisition& acquisition);

}  // namespace uhm
