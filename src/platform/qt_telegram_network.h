// TelegramNetwork on Qt Network: UDP destinations (names looked up in the background) and a TCP
// server whose clients (up to the configured number; further ones are closed at once) each get
// every telegram, as long as they keep up.
#pragma once

#include <memory>

#include "platform/telegram_network.h"

namespace uhm {

class QtTelegramNetwork final : public TelegramNetwork {
 public:
  // Bytes a TCP client may have waiting before it is taken for gone and dropped: about a
  // minute of the busiest telegram at 20 Hz.
  static constexpr std::int64_t kClientBacklogLimit = 64 * 1024;

  QtTelegramNetwork();
  ~QtTelegramNetwork() override;
  QtTelegramNetwork(const QtTelegramNetwork&) = delete;
  QtTelegramNetwork& operator=(const QtTelegramNetwork&) = delete;

  bool start(const NetworkConfig& config, std::string& error) override;
  void stop() override;
  bool running() const override;
  void send(std::span<const std::uint8_t> bytes) override;
  std::vector<std::string> takeNews() override;

  // The TCP port listened on (useful when 0 asked the system for one); 0 when none.
  std::uint16_t tcpPort() const;
  int clientCount() const;
  int droppedClients() const;
  // Connections closed at once because the most clients allowed were being served.
  int refusedClients() const;

 private:
  struct Sockets;
  std::unique_ptr<Sockets> d_;
};

}  // namespace uhm
