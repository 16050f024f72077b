// SignalKNetwork on Qt Network: one UDP socket for the destinations, and a TCP port served as
// the telegrams' is.
#pragma once

#include <memory>

#include "platform/signalk_network.h"

namespace uhm {

class QtSignalKNetwork final : public SignalKNetwork {
 public:
  // Bytes a server may have waiting before it is taken for gone: half a minute of deltas.
  static constexpr std::int64_t kClientBacklogLimit = 64 * 1024;

  QtSignalKNetwork();
  ~QtSignalKNetwork() override;
  QtSignalKNetwork(const QtSignalKNetwork&) = delete;
  QtSignalKNetwork& operator=(const QtSignalKNetwork&) = delete;

  bool start(const NetworkConfig& config, std::string& error) override;
  void stop() override;
  bool running() const override;
  void send(std::string_view delta) override;
  bool newReaders() const override;
  void greet(std::span<const std::string> deltas) override;
  void greetAllAgain() override;
  std::vector<std::string> takeNews() override;

  // The TCP port listened on (useful when 0 asked the system for one); 0 when none.
  std::uint16_t tcpPort() const;
  int clientCount() const;
  int droppedClients() const;

 private:
  struct Sockets;
  std::unique_ptr<Sockets> d_;
};

}  // namespace uhm
