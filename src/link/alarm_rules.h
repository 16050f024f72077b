// The alarm rules: water ingress, pitch, roll and temperature, evaluated on the values just
// decoded. A new alarm is announced in the status list once; one whose condition clears goes
// silently. They change state only: the panel draws what they decided.
#pragma once

#include "core/nav_state.h"
#include "core/status_log.h"
#include "formats/nav_settings.h"

namespace uhm {

// Evaluates the five conditions on the values just decoded (the decoder's tail runs them).
void checkAlarms(NavState& state, const NavSettings& settings, StatusLog& log);
// "Accept All": every new alarm becomes accepted.
void acceptAlarms(NavState& state, StatusLog& log);
// The device named by the second water-ingress message for the current data source.
const char* secondWaterMessage(const NavState& state);

}  // namespace uhm
