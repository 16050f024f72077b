// A pseudo-terminal pair for serial tests: the program opens the slave path like any serial
// device; the test talks to it through the master.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

namespace uhm::test {

class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& devicePath() const { return slavePath_; }
  bool ok() const { return master_ >= 0; }

  // Writes to the master end: the bytes arrive at the device.
  void write(const std::vector<std::uint8_t>& bytes);
  // Reads what the device side wrote, waiting up to timeoutMs for the first byte and then
  // taking everything that follows within a short quiet time.
  std::vector<std::uint8_t> read(int timeoutMs);
  // What one read of the master gives, waiting up to timeoutMs for it: for relaying bytes on
  // without holding them back.
  std::vector<std::uint8_t> readSome(int timeoutMs);
  // Closes the master: the device vanishes for whoever has it open.
  void hangUp();
  // The line settings the device side has now (what the program set on its port).
  bool deviceSettings(struct termios& settings) const;

 private:
  int master_ = -1;
  int slaveKeeper_ = -1;  // keeps the slave configured until the program opens it
  std::string slavePath_;
};

}  // namespace uhm::test
