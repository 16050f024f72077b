// The uHM heading calibration against a reference heading read from the output port.
#pragma once

#include <optional>

#include "core/app.h"

namespace uhm {

// Once a second: the reference heading ages and is dropped after five seconds without a
// sentence; uhmGood follows whether the uHM's own heading is flowing and displayed.
void ageReferenceHeading(App& app);
void updateUhmGood(App& app);

// "Calibrate uHM" on the System Setup form: without good uHM data only a box says why; with
// it the output port is taken over for the reference and the calibration form opens.
void openHeadingCalibration(App& app);
// The calibration form's routines for its registry row.
void designCalibrationForm(App& app);
void calibrationFormEvent(App& app, int controlId, EventKind event, int value);
// After the form has gone: the acquisition stopped, the port given back, the output left off.
void calibrationFormClosed(App& app);

// An acquisition: Start empties every bin and the PC buffer and puts the uHM into calibration
// mode; Stop takes it out again and tells whether every bin holds its minimum of samples.
void startAcquisition(App& app);
[[nodiscard]] bool stopAcquisition(App& app);
int missingBins(const CalibrationAcquisition& acquisition);

// After a uHM frame that carries its heading, while acquiring or verifying: the heading and
// its arrival wait for the reference sentence after them, and are filed under the reference
// interpolated to the frame's arrival (across 359/0) from the two sentences around it; a frame
// older than the sentences kept, one whose sentences around it are more than 250 ms from it,
// or one still without a later sentence 200 ms after it arrived (and the reference's latency
// besides), is not taken.
void takeCalibrationSample(App& app);
// A reference sentence taken: stamped with the moment it tells (its arrival less the
// reference's latency), and the samples waiting for it filed.
void noteReferenceHeading(App& app, float heading);
// The reference at a moment, interpolated from the two sentences around it (at the newest,
// exactly then); nothing for a moment after the newest sentence, before the oldest kept, or
// between two sentences either of which is more than 250 ms from it.
std::optional<float> referenceAt(const ReferenceHeading& reference, std::int64_t ms);
// Reads reference-heading sentences from the calibration port.
void readReferenceHeading(App& app);
// Every bin's progress bar as it stands, the one filled last in yellow: after its canvas was
// painted again (another palette).
void drawProgressBars(App& app);
// Redraws the calibration form's live values.
void refreshCalibrationForm(App& app);

}  // namespace uhm
