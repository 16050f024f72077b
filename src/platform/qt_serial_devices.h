// The serial devices the system has, as Qt's serial port information lists them.
#pragma once

#include <vector>

#include "platform/serial_devices.h"

namespace uhm {

std::vector<SerialDeviceInfo> listSerialDevices();

}  // namespace uhm
