/*
 * Simulates serial ports in memory. Bytes a test feeds queue in the slot's input, where
 * bytesWaiting counts those beyond inputRead and readBytes moves that index on; writes are kept
 * both as one run and call by call. Fault flags on the slot steer the results, and opens, waits
 * and closes go to an optional shared journal. The replay variant walks one fixed stream by
 * position instead.
 */
#include "fake_ports.h"

#include <algorithm>

namespace uhm::test {

bool FakePorts::open(PortSlot slot, const std::string& device, const LineSettings& line) {
  FakePort& p = port(slot);
  // Counts attempts, so refused opens are included; the journal notes successful ones only.
  ++p.opens;
  if (p.unplugged) return false;
  // Checked after unplugged, so an attempt on an unplugged port leaves this one-shot failure
  // armed.
  if (p.failNextOpen) {
    p.failNextOpen = false;
    return false;
  }
  p.open = true;
  p.device = device;
  p.line = line;
  note(slot, "open");
  return true;
}

void FakePorts::note(PortSlot slot, const std::string& what) {
  if (journal == nullptr) return;
  journal->push_back(what + (slot == PortSlot::Sensor ? " sensor" : " output"));
}

void FakePorts::close(PortSlot slot) {
  FakePort& p = port(slot);
  // Closing a port that is not open adds neither a count nor a note.
  if (p.open) {
    ++p.closes;
    note(slot, "close");
  }
  p.open = false;
}

bool FakePorts::setLineSettings(PortSlot slot, const LineSettings& line) {
  FakePort& p = port(slot);
  if (!p.open || p.refuseLineSettings) return false;
  p.line = line;
  return true;
}

void FakePorts::waitAndDrain(PortSlot slot, int milliseconds) {
  FakePort& p = port(slot);
  p.waits.push_back(milliseconds);
  note(slot, "wait " + std::to_string(milliseconds) + " ms on");
  if (p.open && !p.unplugged) {
    p.input.clear();
    p.inputRead = 0;
  }
}

int FakePorts::bytesWaiting(PortSlot slot) {
  FakePort& p = port(slot);
  if (!p.open || p.unplugged) return 0;
  if (p.lineErrors > 0) {
    // Each error uses up one call and hides the queued bytes without removing them.
    --p.lineErrors;
    return 0;
  }
  return static_cast<int>(p.input.size() - p.inputRead);
}

int FakePorts::readBytes(PortSlot slot, std::span<std::uint8_t> into) {
  FakePort& p = port(slot);
  if (!p.open || p.unplugged) return 0;
  // With 5 bytes fed, 2 read and room for 8, n is 3; the queue is then used up and reset.
  const std::size_t n = std::min(into.size(), p.input.size() - p.inputRead);
  std::copy_n(p.input.data() + p.inputRead, n, into.data());
  p.inputRead += n;
  if (p.inputRead == p.input.size()) {
    p.input.clear();
    p.inputRead = 0;
  }
  return static_cast<int>(n);
}

void FakePorts::writeBytes(PortSlot slot, std::span<const std::uint8_t> bytes) {
  FakePort& p = port(slot);
  if (!p.open || p.unplugged) return;
  p.written.insert(p.written.end(), bytes.begin(), bytes.end());
  p.writes.emplace_back(bytes.begin(), bytes.end());
}

void FakePorts::feed(PortSlot slot, std::span<const std::uint8_t> bytes) {
  FakePort& p = port(slot);
  if (p.inputRead > 0) {  // what was read goes before more comes
    p.input.erase(p.input.begin(), p.input.begin() + static_cast<std::ptrdiff_t>(p.inputRead));
    p.inputRead = 0;
  }
  p.input.insert(p.input.end(), bytes.begin(), bytes.end());
}

int ReplayPorts::bytesWaiting(PortSlot slot) {
  if (slot != PortSlot::Sensor) return 0;
  // Reaches 0 at the end of the stream and stays there until rewind().
  return static_cast<int>(stream_.size() - position_);
}

int ReplayPorts::readBytes(PortSlot slot, std::span<std::uint8_t> into) {
  if (slot != PortSlot::Sensor) return 0;
  const std::size_t n = std::min(into.size(), stream_.size() - position_);
  std::copy_n(stream_.begin() + static_cast<std::ptrdiff_t>(position_), n, into.begin());
  position_ += n;
  return static_cast<int>(n);
}

}  // namespace uhm::test
