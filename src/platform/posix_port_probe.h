// The port probe on a POSIX terminal device: opened read-only and without becoming its
// controlling terminal; a device another program has made exclusive is left untouched.
#pragma once

#include "platform/port_probe.h"

namespace uhm {

class PosixPortProbe final : public PortProbe {
 public:
  PosixPortProbe() = default;
  ~PosixPortProbe() override;
  PosixPortProbe(const PosixPortProbe&) = delete;
  PosixPortProbe& operator=(const PosixPortProbe&) = delete;

  ProbeOpen open(const std::string& device, const LineSettings& line) override;
  std::vector<std::uint8_t> read(int waitMs) override;
  void close() override;
  std::string error() const override { return error_; }

 private:
  int descriptor_ = -1;
  std::string error_;
};

}  // namespace uhm
