// The alarms on the panel: the system-alarm picture blinking while an alarm is new (the rules
// that raise them are beside the decoder, link/alarm_rules.h).
#pragma once

#include <cstdint>

#include "core/app.h"

namespace uhm {

// The system-alarm picture (blinking while an alarm is new) and the "Accept All" button.
void updateSystemAlarm(App& app);

}  // namespace uhm
