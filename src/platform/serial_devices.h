// The serial devices the system has, with the stable path udev gives a USB adapter
// (/dev/serial/by-id/...) where there is one, so a mapping survives plugging the adapter into
// another socket. Listed by the platform (Qt's serial port information).
#pragma once

#include <string>
#include <vector>

namespace uhm {

struct SerialDeviceInfo {
  std::string path;        // /dev/ttyUSB0
  std::string stablePath;  // /dev/serial/by-id/usb-...; empty when there is none
  std::string maker;
  std::string product;
  std::string serialNumber;

  // The path to keep in the port map: the stable one where there is one.
  const std::string& mappedPath() const { return stablePath.empty() ? path : stablePath; }
};

using ListSerialDevices = std::vector<SerialDeviceInfo> (*)();

}  // namespace uhm
