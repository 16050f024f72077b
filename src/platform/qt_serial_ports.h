// The two port slots on QSerialPort, or on the network where the device is a network address
// (a serial device server's port, a UDP listener: see NetworkPort). Reads come from QSerialPort's
// buffer, which the event loop fills between ticks; it is capped at 64 KiB like the driver queue it
// stands for. Writes wait in QSerialPort's buffer until the driver takes them, at most 4 KiB: a
// line slower than what is sent to it (telegrams at 20 Hz on 4800 bit/s), or a device nobody
// drains, would otherwise hold more every second for as long as the program runs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/serial_ports.h"

class QSerialPort;

namespace uhm {

class NetworkPort;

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
  bool setLineSettings(PortSlot slot, const LineSettings& line) override;
  void waitAndDrain(PortSlot slot, int milliseconds) override;
  bool deviceLost(PortSlot slot) const override;
  int bytesWaiting(PortSlot slot) override;
  int readBytes(PortSlot slot, std::span<std::uint8_t> into) override;
  void writeBytes(PortSlot slot, std::span<const std::uint8_t> bytes) override;
  std::vector<std::string> takeNotices(PortSlot slot) override;

  // Bytes written that the driver has not taken yet, and the writes dropped whole because
  // they would have gone past the bound.
  static constexpr std::int64_t kMaxPendingWrite = 4096;
  std::int64_t pendingWrite(PortSlot slot) const;
  std::int64_t droppedWrites(PortSlot slot) const;

  // The line settings the open port holds now, as its driver reports them.
  LineSettings appliedLine(PortSlot slot) const;

 private:
  QSerialPort* port(PortSlot slot) const;
  NetworkPort* network(PortSlot slot) const;
  MonotonicMs now_;
  // Declared first so it outlives the ports, whose error signals write to it.
  std::array<bool, kPortSlotCount> lost_{};
  std::array<std::unique_ptr<QSerialPort>, kPortSlotCount> ports_;
  std::array<std::unique_ptr<NetworkPort>, kPortSlotCount> network_;
  // What a network port said before it was closed, kept for the next takeNotices.
  std::array<std::vector<std::string>, kPortSlotCount> notices_;
  std::array<std::int64_t, kPortSlotCount> droppedWrites_{};
};

}  // namespace uhm
