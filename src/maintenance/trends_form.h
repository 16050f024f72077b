// The Trends form, opened from System Setup and from the panel: strip charts of the last hour
// of every value and of the link's health, live or paused, zoomed and panned with the mouse,
// read at one time by a cursor, and exported as a picture, a PDF or a table.
#pragma once

#include <span>

#include "core/app.h"

namespace uhm {

std::span<const ControlSpec> trendsFormControls();
void designTrendsForm(App& app);
// Opened (or brought forward) at the span 1 min, 10 min or 1 h (choice 0, 1, 2).
void showTrendsForm(App& app, int spanChoice);
void trendsFormEvent(App& app, int controlId, EventKind event, int value);
// On the display tick: live, the chart follows the clock.
void refreshTrendsForm(App& app);
// On every display tick, the form open or not: a file read for it is taken once read, shown
// if the form is still open, let go if not.
void settleTrendFileReading(App& app);

}  // namespace uhm
