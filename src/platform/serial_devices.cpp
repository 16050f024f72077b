/*
 * Picks for each listed device the link that should still lead to it after a replug, comparing its
 * serial number with those of the others.
 */
#include "platform/serial_devices.h"

#include <algorithm>

namespace uhm {

void chooseStablePaths(std::vector<SerialDeviceInfo>& devices) {
  for (SerialDeviceInfo& device : devices) {
    const auto sameSerial = [&](const SerialDeviceInfo& other) {
      // Compared by address, as each device would otherwise match itself.
      return &other != &device && other.serialNumber == device.serialNumber;
    };
    const bool ownSerial =
        !device.serialNumber.empty() && std::none_of(devices.begin(), devices.end(), sameSerial);
    device.stableWhy.clear();
    if (!device.byIdPath.empty() && ownSerial) {
      device.stablePath = device.byIdPath;
    } else if (!device.byPathPath.empty()) {
      device.stablePath = device.byPathPath;
      device.stableWhy = device.serialNumber.empty()
                             ? "kept by its socket: the adapter has no serial number"
                             : "kept by its socket: another adapter has the same serial number";
    } else {
      // With no by-path link a shared by-id one is still taken; if that is empty too, mappedPath()
      // falls back to path.
      device.stablePath = device.byIdPath;
    }
  }
}

}  // namespace uhm
