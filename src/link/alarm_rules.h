// The alarm rules: water ingress, pitch, roll and temperature, evaluated on the values just
// decoded. A new alarm is announced in the status list once; one whose condition clears goes
// silently. They change state only: the panel draws what they decided.
#pragma once

#include <array>
#include <string_view>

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

// An alarm as the network outputs tell it: a name that never changes ("uhmWater", "umkWater"
// or "urtWater", "pitchLimit", "rollLimit", "uhmTemperature"), its state and the status
// list's message without its leading blank.
struct NamedAlarm {
  std::string_view name;
  AlarmState state = AlarmState::None;
  std::string_view message;
};
std::array<NamedAlarm, 5> namedAlarms(const NavState& state);

}  // namespace uhm
