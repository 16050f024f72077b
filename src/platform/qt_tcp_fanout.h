// A TCP server that hands the same bytes to each of a bounded number of clients, as long as
// they keep up: further connections are closed at once, and a client that stops reading is
// dropped, so neither can hold the program or its memory. What clients send is thrown away.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace uhm {

class QtTcpFanout {
 public:
  // `backlogLimit`: bytes a client may have waiting before it is taken for gone.
  explicit QtTcpFanout(std::int64_t backlogLimit);
  ~QtTcpFanout();
  QtTcpFanout(const QtTcpFanout&) = delete;
  QtTcpFanout& operator=(const QtTcpFanout&) = delete;

  // On `address` (empty: every address of this machine); false with the reason when the port
  // cannot be listened on.
  bool listen(const std::string& address, std::uint16_t port, int clientLimit, std::string& error);
  void close();

  void send(const QByteArray& data);
  // Clients that connected since the last greeting: `greet` sends only to them, first.
  bool ungreetedClients() const;
  void greet(const QByteArray& data);
  void greetAllAgain();

  // Told of each client that comes ("ADDRESS:PORT", true) and goes (false), dropped or not.
  void watch(std::function<void(const std::string& peer, bool connected)> watcher);

  std::uint16_t port() const;  // 0 when not listening
  int clientCount() const;
  int droppedClients() const;
  int refusedClients() const;

 private:
  struct Server;
  std::unique_ptr<Server> d_;
};

}  // namespace uhm
