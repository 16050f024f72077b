// The sensor search as the Serial Ports form runs it: the sensor port is given up while the
// ports are listened to, and taken again when the search ends however it ends; a sensor found
// is applied with one click, as a port change on System Setup is (applied, saved, said).
#pragma once

#include <vector>

#include "core/app.h"

namespace uhm {

// The serial devices the system lists now; none where the platform lists none.
std::vector<SerialDeviceInfo> systemSerialDevices(const App& app);

// A new search; the findings of one before are cleared.
void startSensorSearch(App& app);
bool sensorSearchRunning(const App& app);
// On the display tick while the form is open: listens without waiting and shows what is new.
void stepSensorSearch(App& app);
// Stopped by the user or by the form's closing; the findings so far stay on the form.
void stopSensorSearch(App& app);
// The first sensor found becomes the sensor port and rate. A device the port map does not
// name is mapped to the sensor's COM number first.
void useFoundSensor(App& app);

}  // namespace uhm
