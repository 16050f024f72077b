// Where the Signal K deltas go: UDP destinations (a server's Signal K UDP input) and the
// clients of a TCP port (a server's Signal K TCP input, which connects to us). Nothing here
// waits: a host name is looked up in the background and again, later and later, until it
// answers; a client that does not keep up is dropped; a server that comes back is served again.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/network_config.h"

namespace uhm {

class SignalKNetwork {
 public:
  virtual ~SignalKNetwork() = default;
  // Opens the sockets and starts looking up the names; false with the reason when the TCP
  // port cannot be listened on (the UDP destinations still run).
  virtual bool start(const NetworkConfig& config, std::string& error) = 0;
  virtual void stop() = 0;
  virtual bool running() const = 0;
  // Each delta a datagram, and a line to each client.
  virtual void send(std::string_view delta) = 0;
  // Readers that came since the last greeting: a server that connected, a destination whose
  // name was found. `greet` sends to them only, before anything else.
  virtual bool newReaders() const = 0;
  virtual void greet(std::span<const std::string> deltas) = 0;
  // Every reader is new again: the next greeting goes to all (what it says has changed).
  virtual void greetAllAgain() = 0;
  // What happened since the last call, as status-list texts: each change once.
  virtual std::vector<std::string> takeNews() = 0;
};

}  // namespace uhm
