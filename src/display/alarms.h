// Water-ingress, pitch, roll and temperature alarms.
#pragma once

#include "core/app.h"

namespace uhm {

// Evaluates the alarm conditions on the values just decoded.
void checkAlarms(App& app);
// Shows the most urgent alarm level on the system-alarm picture.
void updateSystemAlarm(App& app);
// The alarm lamps of the System Setup form.
void updateAlarmLamps(App& app);

}  // namespace uhm
