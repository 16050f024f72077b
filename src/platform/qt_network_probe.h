// The sensor search's probe, across the network too: a device of the port map that is a
// device-server port (tcp://, rfc2217://) is connected to and listened to; everything else
// goes to the local probe. An RFC 2217 port has its rate and format set through the server; a
// raw port is listened to once, at whatever the server sends.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/port_probe.h"

namespace uhm {

class NetworkPort;

class NetworkAwareProbe final : public PortProbe {
 public:
  using MonotonicMs = std::function<std::int64_t()>;
  NetworkAwareProbe(PortProbe& local, MonotonicMs now);
  ~NetworkAwareProbe() override;
  NetworkAwareProbe(const NetworkAwareProbe&) = delete;
  NetworkAwareProbe& operator=(const NetworkAwareProbe&) = delete;

  ProbeOpen open(const std::string& device) override;
  bool listenAt(const LineSettings& line) override;
  // On the network, a wait runs the event loop (a command line has no other); without one it
  // takes what the running loop has delivered, so a window's tick never waits.
  std::vector<std::uint8_t> read(int waitMs) override;
  void close() override;
  ProbeOpen availability(const std::string& device) const override;
  std::string error() const override;
  bool setsTheLine() const override;
  bool lineAnswered() const override;
  std::string connectionProblem() const override;

 private:
  PortProbe& local_;
  MonotonicMs now_;
  std::unique_ptr<NetworkPort> remote_;
  bool comPortControl_ = false;
  LineSettings line_;  // the attempt's, asked of the server
  std::string error_;
};

}  // namespace uhm
