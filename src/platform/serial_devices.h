// The serial devices the system has, with the stable path udev gives a USB adapter, so a
// mapping survives a reboot or a replug. The by-id path (maker, product, serial number) follows
// the adapter into any socket, but only an adapter with a serial number of its own has one of
// its own: two of a model without one share a name that leads to whichever came last. Those
// are kept by the by-path name of the socket they are in. Listed by the platform (Qt's serial
// port information).
#pragma once

#include <string>
#include <vector>

namespace uhm {

struct SerialDeviceInfo {
  std::string path;        // /dev/ttyUSB0
  std::string stablePath;  // the by-id or by-path link to keep; empty when there is none
  std::string maker;
  std::string product;
  std::string serialNumber;
  std::string byIdPath;    // /dev/serial/by-id/usb-...; empty when udev made none
  std::string byPathPath;  // /dev/serial/by-path/pci-...-usb-0:1:1.0-port0; likewise
  std::string stableWhy;   // why by-path was kept, when it was

  // The path to keep in the port map: the stable one where there is one.
  const std::string& mappedPath() const { return stablePath.empty() ? path : stablePath; }
};

// Chooses each device's stable path: by-id where its serial number is its own, otherwise
// by-path, saying why.
void chooseStablePaths(std::vector<SerialDeviceInfo>& devices);

using ListSerialDevices = std::vector<SerialDeviceInfo> (*)();

}  // namespace uhm
