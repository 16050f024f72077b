// uhmnav --find-sensor: every port of the port map and every serial device of the system
// listened to for the sensor's frames, one line printed for each, without a window.
#pragma once

#include "platform/paths.h"

namespace uhm {

// 0 when a sensor was found on some port, 1 when none was (or there was nothing to try).
int findSensorCommand(const Paths& paths);

}  // namespace uhm
