// Listening on a serial device without taking it from anyone: the sensor search opens each
// candidate read-only, never writes, and leaves it closed again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/serial_ports.h"

namespace uhm {

enum class ProbeOpen {
  Opened,
  Busy,          // another program holds it (exclusively)
  NoPermission,  // it exists but this user may not open it
  Missing,       // no such device
  Failed,        // anything else; the probe's error() says what
};

class PortProbe {
 public:
  virtual ~PortProbe() = default;
  // Opens the device at the line settings and drops what was waiting before.
  [[nodiscard]] virtual ProbeOpen open(const std::string& device, const LineSettings& line) = 0;
  // What arrives within `waitMs` (less when bytes come sooner); empty on a closed probe.
  virtual std::vector<std::uint8_t> read(int waitMs) = 0;
  virtual void close() = 0;
  // What an open would meet, told without opening the device (so without touching it): Busy
  // when another program has it locked, NoPermission, Missing, or Opened for free as far as
  // can be told.
  virtual ProbeOpen availability(const std::string& device) const = 0;
  // Why the last open failed, in the system's words.
  virtual std::string error() const = 0;
};

}  // namespace uhm
