#include "platform/qt_tcp_fanout.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <optional>
#include <vector>

namespace uhm {
namespace {

std::string peerOf(const QTcpSocket& client) {
  return client.peerAddress().toString().toStdString() + ":" + std::to_string(client.peerPort());
}

}  // namespace

struct QtTcpFanout::Server {
  struct Client {
    // Turns null by itself when the socket object is deleted, which accept() arranges on
    // disconnection; forgetClosed() goes by that.
    QPointer<QTcpSocket> socket;
    // Kept as text because the socket can no longer be asked once it is gone.
    std::string peer;
    bool greeted = false;
  };
  std::int64_t backlogLimit = 0;
  std::unique_ptr<QTcpServer> server;
  std::vector<Client> clients;
  int clientLimit = 1;
  int dropped = 0;
  int refused = 0;
  std::vector<AllowedSubnet> allow;
  std::function<void(const std::string&, PeerEvent)> watcher;

  void tell(const std::string& peer, PeerEvent event) const {
    if (watcher) watcher(peer, event);
  }
  // A peer's IPv4 address, also as a dual-stack socket gives it (::ffff:a.b.c.d).
  static std::optional<quint32> ipv4Of(const QHostAddress& peer) {
    bool v4 = false;
    const quint32 address = peer.toIPv4Address(&v4);
    return v4 ? std::optional<quint32>(address) : std::nullopt;
  }
  static bool allowedBy(const std::vector<AllowedSubnet>& allow, const QHostAddress& peer) {
    const std::optional<quint32> address = ipv4Of(peer);
    return allow.empty() || (address && allowsAddress(allow, *address));
  }
  void refuse(QTcpSocket* socket, PeerEvent why) {
    ++refused;
    const QHostAddress peer = socket->peerAddress();
    const std::optional<quint32> address = ipv4Of(peer);
    const std::string text = (address ? QHostAddress(*address) : peer).toString().toStdString();
    socket->abort();
    socket->deleteLater();
    tell(text, why);
  }
  // Clients whose connection ended since the last look, told once each.
  void forgetClosed() {
    std::erase_if(clients, [this](const Client& c) {
      if (!c.socket.isNull()) return false;
      if (!c.peer.empty()) tell(c.peer, PeerEvent::Gone);
      return true;
    });
  }
  void drop(Client& client) {
    ++dropped;
    tell(client.peer, PeerEvent::Dropped);
    client.socket->abort();
    client.socket->deleteLater();
    client.socket.clear();
    client.peer.clear();  // told already
  }
  void write(Client& client, const QByteArray& data) {
    if (client.socket->state() != QAbstractSocket::ConnectedState ||
        client.socket->bytesToWrite() + data.size() > backlogLimit) {
      drop(client);
      return;
    }
    client.socket->write(data);
  }
  void accept() {
    while (QTcpSocket* socket = server->nextPendingConnection()) {
      forgetClosed();
      // Closed at once, so a flood of connections holds no descriptor of ours.
      if (!allowedBy(allow, socket->peerAddress())) {
        refuse(socket, PeerEvent::NotAllowed);
        continue;
      }
      if (static_cast<int>(clients.size()) >= clientLimit) {
        refuse(socket, PeerEvent::Full);
        continue;
      }
      // A small send buffer lets a client that stopped reading show as a backlog here
      // within seconds rather than after megabytes held by the system.
      socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 16 * 1024);
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      clients.push_back({socket, peerOf(*socket), false});
      tell(clients.back().peer, PeerEvent::Connected);
    }
  }
};

QtTcpFanout::QtTcpFanout(std::int64_t backlogLimit) : d_(std::make_unique<Server>()) {
  d_->backlogLimit = backlogLimit;
}

QtTcpFanout::~QtTcpFanout() {
  d_->watcher = nullptr;  // nobody to tell at the end
  close();
}

bool QtTcpFanout::listen(const std::string& address, std::uint16_t port, int clientLimit,
                         const std::vector<AllowedSubnet>& allow, std::string& error) {
  close();
  const QHostAddress host = address.empty() ? QHostAddress(QHostAddress::Any)
                                            : QHostAddress(QString::fromStdString(address));
  if (host.isNull()) {
    error = "TCP " + address + ": not an address of this machine";
    return false;
  }
  auto server = std::make_unique<QTcpServer>();
  if (!server->listen(host, port)) {
    error = "TCP port " + std::to_string(port) + ": " + server->errorString().toStdString();
    return false;
  }
  d_->server = std::move(server);
  d_->clientLimit = clientLimit;
  d_->allow = allow;
  QObject::connect(d_->server.get(), &QTcpServer::newConnection, d_->server.get(),
                   [this] { d_->accept(); });
  return true;
}

// The watcher hears nothing of the clients closed here.
void QtTcpFanout::close() {
  for (Server::Client& client : d_->clients) {
    if (client.socket.isNull()) continue;
    client.socket->flush();  // the last lines, as far as the system takes them without waiting
    client.socket->abort();
    client.socket->deleteLater();
  }
  d_->clients.clear();
  d_->server.reset();
}

void QtTcpFanout::send(const QByteArray& data) {
  d_->forgetClosed();
  for (Server::Client& client : d_->clients)
    d_->write(client, data);
  // Erases at once those that write() has just dropped.
  d_->forgetClosed();
}

bool QtTcpFanout::ungreetedClients() const {
  return std::any_of(d_->clients.begin(), d_->clients.end(),
                     [](const Server::Client& c) { return !c.greeted && !c.socket.isNull(); });
}

void QtTcpFanout::greet(const QByteArray& data) {
  d_->forgetClosed();
  for (Server::Client& client : d_->clients) {
    if (client.greeted) continue;
    client.greeted = true;
    d_->write(client, data);
  }
  d_->forgetClosed();
}

void QtTcpFanout::greetAllAgain() {
  for (Server::Client& client : d_->clients)
    client.greeted = false;
}

void QtTcpFanout::watch(std::function<void(const std::string& peer, PeerEvent event)> watcher) {
  d_->watcher = std::move(watcher);
}

std::uint16_t QtTcpFanout::port() const {
  return d_->server ? d_->server->serverPort() : 0;
}

int QtTcpFanout::clientCount() const {
  // Leaves out entries whose socket is gone but which forgetClosed() has not erased yet.
  return static_cast<int>(
      std::count_if(d_->clients.begin(), d_->clients.end(),
                    [](const Server::Client& c) { return !c.socket.isNull(); }));
}

int QtTcpFanout::droppedClients() const {
  return d_->dropped;
}

int QtTcpFanout::refusedClients() const {
  return d_->refused;
}

}  // namespace uhm
