// Water-ingress, pitch, roll and temperature alarms: announced in the status list once when
// they arise, blinking until accepted, cleared silently when their condition goes.
#pragma once

#include <cstdint>

#include "core/app.h"

namespace uhm {

// Evaluates the five conditions on the values just decoded.
void checkAlarms(App& app);
// The system-alarm picture (blinking while an alarm is new) and the "Accept All" button.
void updateSystemAlarm(App& app);
// "Accept All": every new alarm becomes accepted.
void acceptAlarms(App& app);

// The device named by the second water-ingress message for the current data source.
const char* secondWaterMessage(const NavState& state);

}  // namespace uhm
