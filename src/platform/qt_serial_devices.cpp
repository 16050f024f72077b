/*
 * Lists the serial ports Qt finds, adds to each the udev links that lead to it, and has
 * chooseStablePaths() work on the finished list.
 */
#include "platform/qt_serial_devices.h"

#include <QSerialPortInfo>
#include <filesystem>
#include <system_error>

namespace uhm {
namespace {

namespace fs = std::filesystem;

// The link in a folder of udev's that leads to the device, if it made one.
std::string linkTo(const std::string& device, const char* folder) {
  std::error_code error;
  // Both sides are resolved to real paths before comparing, so a link to ../../ttyUSB0 matches
  // /dev/ttyUSB0.
  const fs::path target = fs::weakly_canonical(device, error);
  if (error) return {};
  // A folder that does not exist sets the error code instead of throwing; the loop then has no
  // entries and the result is empty.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    std::error_code resolving;
    if (fs::weakly_canonical(entry.path(), resolving) == target && !resolving) {
      return entry.path().string();
    }
  }
  return {};
}

}  // namespace

std::vector<SerialDeviceInfo> listSerialDevices() {
  std::vector<SerialDeviceInfo> devices;
  for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
    SerialDeviceInfo info;
    info.path = port.systemLocation().toStdString();
    info.byIdPath = linkTo(info.path, "/dev/serial/by-id");
    info.byPathPath = linkTo(info.path, "/dev/serial/by-path");
    info.maker = port.manufacturer().toStdString();
    info.product = port.description().toStdString();
    info.serialNumber = port.serialNumber().toStdString();
    devices.push_back(std::move(info));
  }
  chooseStablePaths(devices);
  return devices;
}

}  // namespace uhm
