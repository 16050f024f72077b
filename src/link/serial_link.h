// The sensor and output ports as the rest of the program uses them: opened from the settings,
// reported in the status list.
#pragma once

#include "core/app.h"

namespace uhm {

// Opens the sensor port at start-up and reports the result in the status list.
void openSensorPortAtStartup(App& app);
// Waits for the line to settle, drains the input and closes the sensor port.
void closeSensorPort(App& app);

}  // namespace uhm
