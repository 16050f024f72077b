// The port probe on a POSIX terminal device: opened read-only and without becoming its
// controlling terminal. A device another program holds is left untouched: one it made
// exclusive, and one it has locked the UUCP way ("LCK..ttyUSB0" with a live process's number in
// a lock folder), which is how terminal programs and Qt's serial ports say they have it.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/port_probe.h"

namespace uhm {

class PosixPortProbe final : public PortProbe {
 public:
  // The folders where lock files are looked for.
  static std::vector<std::filesystem::path> systemLockFolders();
  explicit PosixPortProbe(std::vector<std::filesystem::path> lockFolders = systemLockFolders());
  ~PosixPortProbe() override;
  PosixPortProbe(const PosixPortProbe&) = delete;
  PosixPortProbe& operator=(const PosixPortProbe&) = delete;

  ProbeOpen open(const std::string& device, const LineSettings& line) override;
  std::vector<std::uint8_t> read(int waitMs) override;
  void close() override;
  ProbeOpen availability(const std::string& device) const override;
  std::string error() const override { return error_; }

 private:
  bool lockedByAnotherProgram(const std::string& device) const;

  std::vector<std::filesystem::path> lockFolders_;
  int descriptor_ = -1;
  std::string error_;
};

}  // namespace uhm
