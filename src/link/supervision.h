// Link supervision: announces which device is sending and declares the link lost when no good
// frame has arrived for 41 display ticks.
#pragma once

#include "core/app.h"

namespace uhm {

inline constexpr int kWatchdogLimit = 40;  // ticks; the 41st silent tick is a loss

// Adds the data-source line when the detected device changed since the last announcement;
// true when it did (the panel and the recording then hear of the new device).
bool announceDataSource(App& app);

// The link-loss procedure, run by the display tick when the watchdog expires: the link's
// state, the status lines and the panel's lamps (the data forms are told by the schedule).
void onLinkLoss(App& app);

// What the sensor said is no longer news: a frame half received is dropped and the values it
// gave are not taken as given, after a loss and when the sensor port moves.
void forgetSensorValues(NavState& state);

// Lamps and row texts of the main window that show a lost link.
void showLinkLossOnPanel(App& app);

}  // namespace uhm
