// The two port slots on QSerialPort. Reads come from QSerialPort's buffer, which the event
// loop fills between ticks; it is capped at 64 KiB like the driver queue it stands for.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/serial_ports.h"

class QSerialPort;

namespace uhm {

class QtSerialPorts final : public SerialPorts {
 public:
  // Milliseconds of a monotonic clock; the settle waits are measured with it.
  using MonotonicMs = std::function<std::int64_t()>;

  QtSerialPorts();
  explicit QtSerialPorts(MonotonicMs now);
  ~QtSerialPorts() override;
  QtSerialPorts(const QtSerialPorts&) = delete;
  QtSerialPorts& operator=(const QtSerialPorts&) = delete;

  bool open(PortSlot slot, const std::string& device, const LineSettings& line) override;
  void close(PortSlot slot) override;
  bool isOpen(PortSlot slot) const override;
  void setLineSettings(PortSlot slot, const LineSettings& line) override;
  void waitAndDrain(PortSlot slot, int milliseconds) override;
  bool deviceLost(PortSlot slot) const override;
  int bytesWaiting(PortSlot slot) override;
  int readBytes(PortSlot slot, std::span<std::uint8_t> into) override;
  void writeBytes(PortSlot slot, std::span<const std::uint8_t> bytes) override;

  // The line settings the open port holds now, as its driver reports them.
  LineSettings appliedLine(PortSlot slot) const;

 private:
  QSerialPort* port(PortSlot slot) const;
  MonotonicMs now_;
  // Declared first so it outlives the ports, whose error signals write to it.
  std::array<bool, kPortSlotCount> lost_{};
  std::array<std::unique_ptr<QSerialPort>, kPortSlotCount> ports_;
};

}  // namespace uhm
