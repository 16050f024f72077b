// The Service History form, opened from System Setup: the devices seen, one device's events
// on a time line and an event's details; two calibrations compared on one canvas (their
// coefficients and the difference of their tables); a past calibration's deviation card; a
// device's history exported as JSON or CSV; events written while it is open shown as they come.
#pragma once

#include <span>

#include "core/app.h"

namespace uhm {

std::span<const ControlSpec> serviceHistoryFormControls();
// Without a history (it could not be opened) the form does not open; a box says why.
void openServiceHistoryForm(App& app);
void designServiceHistoryForm(App& app);
void serviceHistoryFormEvent(App& app, int controlId, EventKind event, int value);
// Every two seconds: the history read again when an event has been written since (by this
// program or another), what was chosen kept chosen.
void refreshServiceHistoryForm(App& app);

}  // namespace uhm
