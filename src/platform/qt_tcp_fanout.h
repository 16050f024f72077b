// A TCP server that hands the same bytes to each of a bounded number of clients, as long as
// they keep up: further connections, and clients from outside the allow list, are closed at
// once, and a client that stops reading is dropped, so none can hold the program or its
// memory. What clients send is thrown away.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/network_config.h"

namespace uhm {

class QtTcpFanout {
 public:
  // `backlogLimit`: bytes a client may have waiting before it is taken for gone.
  explicit QtTcpFanout(std::int64_t backlogLimit);
  ~QtTcpFanout();
  QtTcpFanout(const QtTcpFanout&) = delete;
  QtTcpFanout& operator=(const QtTcpFanout&) = delete;

  // On `address` (empty: every address of this machine), taking clients from `allow` only
  // (empty: any); false with the reason when the port cannot be listened on.
  bool listen(const std::string& address, std::uint16_t port, int clientLimit,
              const std::vector<AllowedSubnet>& allow, std::string& error);
  void close();

  void send(const QByteArray& data);
  // Clients that connected since the last greeting: `greet` sends only to them, first.
  bool ungreetedClients() const;
  void greet(const QByteArray& data);
  void greetAllAgain();

  enum class PeerEvent {
    Connected,
    Gone,        // it closed the connection
    Dropped,     // it stopped reading and was cut off
    Full,        // refused: the most clients allowed were being served
    NotAllowed,  // refused: its address is not in the allow list
  };
  // Told of each client that comes and goes ("ADDRESS:PORT"), and of each refusal ("ADDRESS"
  // alone: a peer comes back on a new port every time, its address is what to say).
  void watch(std::function<void(const std::string& peer, PeerEvent event)> watcher);

  std::uint16_t port() const;  // 0 when not listening
  int clientCount() const;
  int droppedClients() const;
  int refusedClients() const;

 private:
  struct Server;
  std::unique_ptr<Server> d_;
};

}  // namespace uhm
