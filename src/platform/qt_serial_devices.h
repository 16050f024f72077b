// The serial devices the system has, as Qt's serial port information lists them, with the
// stable path udev gives a USB adapter (/dev/serial/by-id/...) where there is one, so a
// mapping survives plugging the adapter into another socket.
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
};

std::vector<SerialDeviceInfo> listSerialDevices();

}  // namespace uhm
