#include "platform/qt_telegram_network.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <vector>

namespace uhm {

struct QtTelegramNetwork::Sockets {
  std::unique_ptr<QUdpSocket> udp;
  std::vector<std::pair<QHostAddress, std::uint16_t>> destinations;
  std::unique_ptr<QTcpServer> server;
  std::vector<QPointer<QTcpSocket>> clients;
  int clientLimit = kDefaultTcpClients;
  int dropped = 0;
  int refused = 0;
  bool running = false;
};

QtTelegramNetwork::QtTelegramNetwork() : d_(std::make_unique<Sockets>()) {}

QtTelegramNetwork::~QtTelegramNetwork() {
  stop();
}

bool QtTelegramNetwork::start(const NetworkConfig& config, std::string& error) {
  stop();
  bool ok = true;
  const auto fail = [&](const std::string& why) {
    error += (error.empty() ? "" : "; ") + why;
    ok = false;
  };
  if (!config.udp.empty()) {
    d_->udp = std::make_unique<QUdpSocket>();
    for (const NetworkDestination& destination : config.udp) {
      QHostAddress address(QString::fromStdString(destination.host));
      if (address.isNull()) {
        // A name is looked up once, here: the telegram tick must never wait for a resolver.
        const QHostInfo info = QHostInfo::fromName(QString::fromStdString(destination.host));
        if (info.addresses().isEmpty()) {
          fail("UDP " + destination.host + ": no such host");
          continue;
        }
        address = info.addresses().front();
      }
      d_->destinations.emplace_back(address, destination.port);
    }
  }
  if (config.tcpPort) {
    d_->server = std::make_unique<QTcpServer>();
    d_->clientLimit = config.tcpClients;
    QTcpServer* server = d_->server.get();
    const QHostAddress address = config.tcpAddress.empty()
                                     ? QHostAddress(QHostAddress::Any)
                                     : QHostAddress(QString::fromStdString(config.tcpAddress));
    if (address.isNull()) {
      fail("TCP " + config.tcpAddress + ": not an address of this machine");
      d_->server.reset();
    } else if (!server->listen(address, *config.tcpPort)) {
      fail("TCP port " + std::to_string(*config.tcpPort) + ": " +
           server->errorString().toStdString());
      d_->server.reset();
    } else {
      QObject::connect(server, &QTcpServer::newConnection, server, [this] {
        while (QTcpSocket* client = d_->server->nextPendingConnection()) {
          std::erase_if(d_->clients, [](const QPointer<QTcpSocket>& c) { return c.isNull(); });
          if (static_cast<int>(d_->clients.size()) >= d_->clientLimit) {
            // Full: closed at once, so a flood of connections holds no descriptor of ours.
            ++d_->refused;
            client->abort();
            client->deleteLater();
            continue;
          }
          // A small send buffer lets a client that stopped reading show as a backlog here
          // within seconds rather than after megabytes held by the system.
          client->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 16 * 1024);
          // Nothing is read from the clients: what they send is thrown away.
          QObject::connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
          QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
          d_->clients.emplace_back(client);
        }
      });
    }
  }
  d_->running = true;
  return ok;
}

void QtTelegramNetwork::stop() {
  for (const QPointer<QTcpSocket>& client : d_->clients) {
    if (!client.isNull()) {
      client->abort();
      client->deleteLater();
    }
  }
  d_->clients.clear();
  d_->server.reset();
  d_->udp.reset();
  d_->destinations.clear();
  d_->running = false;
}

bool QtTelegramNetwork::running() const {
  return d_->running;
}

void QtTelegramNetwork::send(std::span<const std::uint8_t> bytes) {
  if (!d_->running || bytes.empty()) return;
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qsizetype>(bytes.size()));
  if (d_->udp) {
    for (const auto& [address, port] : d_->destinations)
      d_->udp->writeDatagram(data, address, port);
  }
  std::erase_if(d_->clients, [](const QPointer<QTcpSocket>& c) { return c.isNull(); });
  for (QPointer<QTcpSocket>& client : d_->clients) {
    if (client->state() != QAbstractSocket::ConnectedState ||
        client->bytesToWrite() + data.size() > kClientBacklogLimit) {
      // Gone, or not reading: dropped, so it cannot hold the program or its memory.
      ++d_->dropped;
      client->abort();
      client->deleteLater();
      client.clear();
      continue;
    }
    client->write(data);
  }
  std::erase_if(d_->clients, [](const QPointer<QTcpSocket>& c) { return c.isNull(); });
}

std::uint16_t QtTelegramNetwork::tcpPort() const {
  return d_->server ? d_->server->serverPort() : 0;
}

int QtTelegramNetwork::clientCount() const {
  return static_cast<int>(std::count_if(d_->clients.begin(), d_->clients.end(),
                                        [](const QPointer<QTcpSocket>& c) { return !c.isNull(); }));
}

int QtTelegramNetwork::droppedClients() const {
  return d_->dropped;
}

int QtTelegramNetwork::refusedClients() const {
  return d_->refused;
}

}  // namespace uhm
