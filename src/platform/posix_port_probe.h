// The port probe on a POSIX terminal device: opened read-only, once, without becoming its
// controlling terminal. A device another program holds is left untouched: one it has open (as
// /proc tells), one it made exclusive, and one it has locked the UUCP way. While listening the
// probe holds a lock of its own and keeps DTR and RTS off; at the close the device gets back
// the line settings it had.
#pragma once

#include <termios.h>

#include <filesystem>
#include <vector>

#include "platform/port_probe.h"
#include "platform/uucp_lock.h"

namespace uhm {

// The terminal settings the probe listens with, made from the device's own: raw, receiver on,
// modem lines ignored and left alone at the close, and every byte that arrives with a parity
// or framing error read as an error (a zero), so a wrong line format never passes a frame.
termios probeTermios(const termios& deviceOwn, const LineSettings& line);

class PosixPortProbe final : public PortProbe {
 public:
  explicit PosixPortProbe(std::vector<std::filesystem::path> lockFolders = systemLockFolders());
  ~PosixPortProbe() override;
  PosixPortProbe(const PosixPortProbe&) = delete;
  PosixPortProbe& operator=(const PosixPortProbe&) = delete;

  ProbeOpen open(const std::string& device) override;
  bool listenAt(const LineSettings& line) override;
  std::vector<std::uint8_t> read(int waitMs) override;
  void close() override;
  ProbeOpen availability(const std::string& device) const override;
  std::string error() const override { return error_; }

 private:
  bool heldByAnotherProgram(const std::string& device) const;

  std::vector<std::filesystem::path> lockFolders_;
  int descriptor_ = -1;
  termios deviceOwn_{};  // what the device had at the open
  UucpLock lock_;
  std::string error_;
};

}  // namespace uhm
