// Listening on a serial device without taking it from anyone: the sensor search opens each
// candidate once, read-only, never writes, and leaves it closed again as it found it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/serial_ports.h"

namespace uhm {

enum class ProbeOpen {
  Opened,
  Busy,          // another program holds it
  NoPermission,  // it exists but this user may not open it
  Missing,       // no such device
  Failed,        // anything else; the probe's error() says what
};

class PortProbe {
 public:
  virtual ~PortProbe() = default;
  // Opens the device for listening, unless another program holds it. Nothing waiting on it is
  // dropped and no modem line is raised; what the device had is put back by close().
  [[nodiscard]] virtual ProbeOpen open(const std::string& device) = 0;
  // Listens at this rate and line format from now on; false when the device refuses them.
  [[nodiscard]] virtual bool listenAt(const LineSettings& line) = 0;
  // What arrives within `waitMs` (less when bytes come sooner); empty on a closed probe.
  virtual std::vector<std::uint8_t> read(int waitMs) = 0;
  // Puts the device's own settings back and closes it.
  virtual void close() = 0;
  // What an open would meet, told without opening the device (so without touching it): Busy
  // when another program has it, NoPermission, Missing, or Opened for free as far as can be
  // told.
  virtual ProbeOpen availability(const std::string& device) const = 0;
  // Why the last open or setting failed, in the system's words.
  virtual std::string error() const = 0;

  // False for a port whose rate and format are not ours to set (a raw port of a device server):
  // it is listened to once, at whatever it sends.
  virtual bool setsTheLine() const { return true; }
  // False while the rate last asked for is still on its way (a device server's answer across
  // a slow link): what the port brings meanwhile is not at that rate.
  virtual bool lineAnswered() const { return true; }
  // Why an open port still carries nothing (a device server that refused the connection, or
  // has not answered yet); empty for a local device.
  virtual std::string connectionProblem() const { return {}; }
};

}  // namespace uhm
