// The main window: its controls and the events of its buttons.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/app.h"

namespace uhm {

inline constexpr int kMainWindowWidth = 800;
inline constexpr int kMainWindowHeight = 600;

// The controls created with the window, in creation order. The unit pictures and the
// customer logo are placed later, from the settings and the program folder.
std::span<const ControlSpec> mainWindowControls();

// Creates the window's controls in table order, the customer logo when the program folder has
// one, and the window icon.
void createMainWindowControls(App& app);

// Creates the temperature and heave unit pictures and the heave scale for the units of the
// settings (a unit value other than 0 or 1 creates no control).
void placeUnitPictures(App& app);
// Shows the pictures of the settings' units in those controls when the units changed since
// they were drawn (run by every display tick); other values leave them.
void refreshUnitPictures(App& app);

// "Show Data" offers to open the data forms again (its caption after "Hide Data").
void offerShowData(App& app);

void mainWindowEvent(App& app, int controlId, EventKind event, int value);

}  // namespace uhm
