// The uHM heading calibration against a reference heading read from the output port.
#pragma once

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

// Takes one sample into the heading bins after a good frame while acquiring.
void takeCalibrationSample(App& app);
// Reads reference-heading sentences from the calibration port.
void readReferenceHeading(App& app);
// Redraws the calibration form's live values.
void refreshCalibrationForm(App& app);

}  // namespace uhm
