// The network side of the telegram output: the same bytes as the serial output port gets, to
// UDP destinations and to the clients of a TCP server. Sending never blocks the program: a
// client that does not keep up is dropped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/network_config.h"

namespace uhm {

class TelegramNetwork {
 public:
  virtual ~TelegramNetwork() = default;
  // Opens the sockets and starts looking up the names (in the background, again until they
  // answer: takeNews says so); false with the reason when the TCP port cannot be listened on
  // (the UDP destinations still run).
  virtual bool start(const NetworkConfig& config, std::string& error) = 0;
  virtual void stop() = 0;
  virtual bool running() const = 0;
  virtual void send(std::span<const std::uint8_t> bytes) = 0;
  // What happened since the last call, as status-list texts: clients refused or dropped,
  // each peer at most once a minute.
  virtual std::vector<std::string> takeNews() = 0;
};

}  // namespace uhm
