/*
 * Measures the heading error left over one full turn against the reference and reports it.
 * Starting a swing sets state 1, and each sample then adds its error to the reference's degree and
 * marks the degrees turned through. When every degree is marked, state becomes 2 and the figures
 * are judged against the stored acquisition, then traced, listed and recorded. Samples and
 * cancelling have no effect outside state 1.
 */
#include "calibration/verification_swing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "calibration/calibration_form_controls.h"
#include "calibration/calibration_history.h"
#include "calibration/lut_quality.h"
#include "core/form_names.h"
#include "core/status_list.h"
#include "deviation/angles.h"

namespace uhm {
namespace {

// A step between two samples larger than this is a jump of the reference, not a turn: only
// the degree it landed on counts as passed.
constexpr int kLargestTurnStep = 30;

void cover(VerificationSwing& swing, int bin) {
  swing.covered[static_cast<std::size_t>(bin)] = true;
}

int degreesPassed(const VerificationSwing& swing) {
  return static_cast<int>(std::count(swing.covered.begin(), swing.covered.end(), true));
}

// The degrees passed from the last sample's to this one's, the shorter way round.
void coverTurn(VerificationSwing& swing, int bin) {
  // A negative lastBin means there is no earlier sample to turn from, so the first one marks just
  // its own degree.
  if (swing.lastBin >= 0) {
    int step = bin - swing.lastBin;
    // Crossing north must not look like a jump: 358 to 2 is -356, which becomes 4, so 359, 0 and 1
    // are marked between them.
    if (step > 180) step -= 360;
    if (step < -180) step += 360;
    if (std::abs(step) <= kLargestTurnStep) {
      // Stops short of the new degree, which is marked below whatever the step. Adding
      // kCalibrationBins before the remainder keeps a backward turn through north from giving a
      // negative index.
      for (int k = 1; k < std::abs(step); ++k)
        cover(swing, (swing.lastBin + (step > 0 ? k : -k) + kCalibrationBins) % kCalibrationBins);
    }
  }
  cover(swing, bin);
  swing.lastBin = bin;
}

struct Spread {
  double rms = 0;
  double largest = 0;
  int bins = 0;
};

// The largest error is chosen by magnitude but keeps its sign: 3 and -4 give -4, with an RMS of
// 3.54. With no errors everything stays zero, so bins must be checked before the figures mean
// anything.
Spread spreadOf(const std::array<std::optional<double>, kCalibrationBins>& errors) {
  Spread spread;
  double squares = 0;
  for (const auto& error : errors) {
    if (!error) continue;
    squares += *error * *error;
    if (std::fabs(*error) > std::fabs(spread.largest)) spread.largest = *error;
    ++spread.bins;
  }
  if (spread.bins > 0) spread.rms = std::sqrt(squares / spread.bins);
  return spread;
}

// The error shown is this one sample's, not the degree's mean. Wrapping makes a uHM heading of 1
// against a reference of 359 read +2.00.
void showProgress(App& app, float referenceHeading, float uhmHeading) {
  const VerificationSwing& swing = app.state.verification;
  char line[120];
  std::snprintf(line, sizeof line, "Verifying: %d of 360 degrees passed  Error=%+.2f",
                degreesPassed(swing),
                wrap180(static_cast<double>(uhmHeading) - static_cast<double>(referenceHeading)));
  app.kit.setText(kHeadingCalForm, CalStatusLabel, line);
}

}  // namespace

void startVerification(App& app) {
  app.state.verification = VerificationSwing{};
  app.state.verification.state = 1;
  // Samples still pending from before the start are dropped.
  app.state.pendingSamples.count = 0;
  app.kit.setText(kHeadingCalForm, CalStatusLabel,
                  "Verifying: turn the vessel through a full circle");
}

void cancelVerification(App& app) {
  // A finished swing has state 2 and passes through here untouched, so its results stay available.
  if (app.state.verification.state != 1) return;
  app.state.verification = VerificationSwing{};
  addTimedStatusLine(app, " Verification swing stopped before a full turn");
  app.kit.setText(kHeadingCalForm, CalStatusLabel, "Verification stopped");
}

void fileVerificationSample(App& app, float referenceHeading, float uhmHeading) {
  NavState& s = app.state;
  VerificationSwing& swing = s.verification;
  if (swing.state != 1) return;
  const int bin = calibrationBin(referenceHeading);
  const auto b = static_cast<std::size_t>(bin);
  // Each difference is wrapped before it is summed, since a stray 360 near north would spoil the
  // degree's mean.
  swing.errorSum[b] +=
      wrap180(static_cast<double>(uhmHeading) - static_cast<double>(referenceHeading));
  ++swing.count[b];
  coverTurn(swing, bin);
  showProgress(app, referenceHeading, uhmHeading);
  if (degreesPassed(swing) < kCalibrationBins) return;

  // Left before reporting, so a later sample returns at the top and the verdict is given once.
  swing.state = 2;
  const VerificationFigures figures = judgeVerification(swing, s.calibration);
  app.kit.trace(figures.text);
  addTimedStatusEvent(app, StatusKind::CalibrationVerdict, figures.text);
  recordVerification(app, figures);
  app.kit.setText(kHeadingCalForm, CalStatusLabel, "Verification swing complete");
}

std::array<std::optional<double>, kCalibrationBins> verificationErrors(
    const VerificationSwing& swing) {
  std::array<std::optional<double>, kCalibrationBins> errors{};
  for (std::size_t bin = 0; bin < errors.size(); ++bin) {
    // A degree can be passed without a sample landing in it, so even a complete swing may leave
    // gaps here.
    if (swing.count[bin] > 0) errors[bin] = swing.errorSum[bin] / swing.count[bin];
  }
  return errors;
}

std::vector<LeftOver> verificationLeftOvers(const VerificationSwing& swing, const LutTable& table) {
  std::vector<LeftOver> leftOvers;
  const auto errors = verificationErrors(swing);
  for (std::size_t bin = 0; bin < errors.size(); ++bin) {
    if (!errors[bin]) continue;
    // The reference degree plus the mean error is the heading the uHM showed, already corrected.
    // With degree 90, error +1.0 and a table correction of 2.0 at 91, the point lies at 89.0 with
    // -1.0 still to make.
    const double shown = static_cast<double>(bin) + *errors[bin];
    // Entries are tenths of a degree; without a valid table the correction counts as zero.
    const double correction =
        table.valid == 1 ? table.entries[static_cast<std::size_t>(wholeDegree(shown))] / 10.0 : 0.0;
    leftOvers.push_back({shown - correction, -*errors[bin]});
  }
  return leftOvers;
}

VerificationFigures judgeVerification(const VerificationSwing& swing,
                                      const CalibrationAcquisition& acquisition) {
  VerificationFigures figures;
  const Spread after = spreadOf(verificationErrors(swing));
  const Spread before = spreadOf(acquisitionErrors(acquisition));
  figures.rmsAfter = after.rms;
  figures.largestAfter = after.largest;
  // Before and after compare only when a table went to the uHM in between; otherwise the
  // swing saw the heading as the acquisition did.
  figures.beforeKnown = before.bins > 0 && acquisition.tableSentToRam;
  // Filled in even when beforeKnown is false, so a reader must test that flag before comparing.
  figures.rmsBefore = before.rms;
  figures.largestBefore = before.largest;
  char line[200];
  std::snprintf(line, sizeof line,
                " Verification swing: error left %.2f deg RMS, largest %+.2f deg, over %d degrees",
                after.rms, after.largest, after.bins);
  // The text takes its own copy, which lets the buffer be reused for the second part.
  figures.text = line;
  if (figures.beforeKnown) {
    std::snprintf(line, sizeof line, "; before the table %.2f deg RMS, largest %+.2f deg",
                  before.rms, before.largest);
    figures.text += line;
  } else if (before.bins > 0) {
    figures.text +=
        "; no table was sent to the uHM since the acquisition: this is the heading "
        "as the uHM corrects it without a new table";
  } else {
    figures.text += "; no acquisition to compare with";
  }
  return figures;
}

}  // namespace uhm
