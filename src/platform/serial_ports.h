// Two serial port slots, sensor and output, with the primitive operations the link and the
// third-party output need. QtSerialPorts implements them on QSerialPort; tests use FakePorts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace uhm {

enum class PortSlot { Sensor = 0, Output = 1 };
inline constexpr int kPortSlotCount = 2;

enum class Parity { None, Odd, Even };

struct LineSettings {
  int baud = 19200;
  int dataBits = 8;
  Parity parity = Parity::None;
  int stopBits = 1;
};

class SerialPorts {
 public:
  virtual ~SerialPorts() = default;

  // Opens the device in the slot with flow control off and DTR and RTS held off.
  // False when the device cannot be opened; the slot then stays empty.
  [[nodiscard]] virtual bool open(PortSlot slot, const std::string& device,
                                  const LineSettings& line) = 0;
  virtual void close(PortSlot slot) = 0;
  virtual bool isOpen(PortSlot slot) const = 0;
  // Changes the line of an open port; false when the driver refused a setting (or no port is
  // open), the port then keeps what it had as far as the driver allowed.
  [[nodiscard]] virtual bool setLineSettings(PortSlot slot, const LineSettings& line) = 0;
  // Lets the line settle for the given time, then discards everything that arrived. Blocks.
  virtual void waitAndDrain(PortSlot slot, int milliseconds) = 0;
  // True when the device of an open port has gone away (a USB adapter pulled out).
  virtual bool deviceLost(PortSlot slot) const = 0;

  // Bytes in the input queue; 0 when the port is closed or reports a line error.
  virtual int bytesWaiting(PortSlot slot) = 0;
  // Takes up to into.size() bytes from the input queue; returns how many were taken.
  [[nodiscard]] virtual int readBytes(PortSlot slot, std::span<std::uint8_t> into) = 0;
  // Hands the bytes to the output queue; writes to a closed port are dropped.
  virtual void writeBytes(PortSlot slot, std::span<const std::uint8_t> bytes) = 0;

  // What a port on the network has to say since the last call, oldest first ("tcp://10.1.1.5:
  // 4001: connection lost; retrying in 4 s"); a local port has nothing to say.
  virtual std::vector<std::string> takeNotices(PortSlot) { return {}; }
};

}  // namespace uhm
