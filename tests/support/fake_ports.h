// In-memory serial ports that can misbehave: feed bytes, fail an open, pull the plug, report
// a line error. Everything written is kept per slot.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/serial_ports.h"

namespace uhm::test {

struct FakePort {
  bool open = false;
  std::string device;
  LineSettings line;
  // Bytes fed and not yet read: those from inputRead on (the receiver reads a byte at a time).
  std::vector<std::uint8_t> input;
  std::size_t inputRead = 0;
  std::vector<std::uint8_t> written;
  std::vector<std::vector<std::uint8_t>> writes;  // each writeBytes call on its own
  bool failNextOpen = false;
  bool refuseLineSettings = false;  // the driver takes no new line: the old one stays
  bool unplugged = false;           // reads nothing, drops writes, cannot be opened
  std::vector<int> waits;           // the settle times asked for, in order
  int lineErrors = 0;               // bytesWaiting calls that report a line error
  int opens = 0;
  int closes = 0;
  std::vector<std::string> notices;  // what the port has to say, taken by takeNotices
};

class FakePorts final : public SerialPorts {
 public:
  bool open(PortSlot slot, const std::string& device, const LineSettings& line) override;
  void close(PortSlot slot) override;
  bool isOpen(PortSlot slot) const override { return port(slot).open; }
  bool setLineSettings(PortSlot slot, const LineSettings& line) override;
  void waitAndDrain(PortSlot slot, int milliseconds) override;
  bool deviceLost(PortSlot slot) const override { return port(slot).open && port(slot).unplugged; }
  int bytesWaiting(PortSlot slot) override;
  int readBytes(PortSlot slot, std::span<std::uint8_t> into) override;
  void writeBytes(PortSlot slot, std::span<const std::uint8_t> bytes) override;
  std::vector<std::string> takeNotices(PortSlot slot) override {
    return std::exchange(port(slot).notices, {});
  }

  void feed(PortSlot slot, std::span<const std::uint8_t> bytes);
  void feedSensor(std::span<const std::uint8_t> bytes) { feed(PortSlot::Sensor, bytes); }
  FakePort& port(PortSlot slot) { return ports_[static_cast<std::size_t>(slot)]; }
  const FakePort& port(PortSlot slot) const { return ports_[static_cast<std::size_t>(slot)]; }
  FakePort& sensor() { return port(PortSlot::Sensor); }
  // Where opens, waits and closes are noted in order, beside the kit's notes; nullptr for none.
  std::vector<std::string>* journal = nullptr;
  FakePort& output() { return port(PortSlot::Output); }

 private:
  void note(PortSlot slot, const std::string& what);
  std::array<FakePort, kPortSlotCount> ports_;
};

// A sensor port that replays one recorded stream over and over, without allocating: for the
// receiver benchmark.
class ReplayPorts final : public SerialPorts {
 public:
  explicit ReplayPorts(std::vector<std::uint8_t> stream) : stream_(std::move(stream)) {}

  bool open(PortSlot, const std::string&, const LineSettings&) override { return true; }
  void close(PortSlot) override {}
  bool isOpen(PortSlot) const override { return true; }
  bool setLineSettings(PortSlot, const LineSettings&) override { return true; }
  void waitAndDrain(PortSlot, int) override {}
  bool deviceLost(PortSlot) const override { return false; }
  int bytesWaiting(PortSlot slot) override;
  int readBytes(PortSlot slot, std::span<std::uint8_t> into) override;
  void writeBytes(PortSlot, std::span<const std::uint8_t>) override {}

  void rewind() { position_ = 0; }
  std::size_t size() const { return stream_.size(); }

 private:
  std::vector<std::uint8_t> stream_;
  std::size_t position_ = 0;
};

}  // namespace uhm::test
