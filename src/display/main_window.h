// The main window: its controls, the status list every subsystem reports to, and the events of
// its buttons.
#pragma once

#include <string>
#include <string_view>

#include "core/app.h"

namespace uhm {

// Creates the window's controls in table order, the customer logo when the program folder has
// one, and the window icon.
void createMainWindowControls(App& app);

// Appends a line to the status list and scrolls to it.
void addStatusLine(App& app, std::string_view text);
// The local time as hh:mm:ss directly followed by the text, which starts with a space.
void addTimedStatusLine(App& app, std::string_view text);
std::string timeText(const Clock& clock);

// Creates the temperature and heave unit pictures and the heave scale for the units of the
// settings (a unit value other than 0 or 1 creates no control).
void placeUnitPictures(App& app);
// Shows the pictures of the settings' units in those controls; other values leave them.
void refreshUnitPictures(App& app);

void mainWindowEvent(App& app, int controlId, EventKind event, int value);

}  // namespace uhm
