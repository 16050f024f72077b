#include "platform/qt_telegram_network.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QUdpSocket>
#include <utility>
#include <vector>

#include "platform/peer_notices.h"
#include "platform/qt_tcp_fanout.h"

namespace uhm {

struct QtTelegramNetwork::Sockets {
  std::unique_ptr<QUdpSocket> udp;
  std::vector<std::pair<QHostAddress, std::uint16_t>> destinations;
  QtTcpFanout server{kClientBacklogLimit};
  std::vector<std::string> news;
  PeerNotices peerNotices{"TCP client", "Configs/network.cfg"};
  int clientLimit = 0;
  bool running = false;
};

QtTelegramNetwork::QtTelegramNetwork() : d_(std::make_unique<Sockets>()) {
  d_->server.watch([sockets = d_.get()](const std::string& peer, QtTcpFanout::PeerEvent event) {
    if (const auto line = sockets->peerNotices.lineFor(peer, event, sockets->clientLimit)) {
      sockets->news.push_back(*line);
    }
  });
}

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
  std::string listenError;
  d_->clientLimit = config.tcpClients;
  if (config.tcpPort && !d_->server.listen(config.tcpAddress, *config.tcpPort, config.tcpClients,
                                           config.allow, listenError)) {
    fail(listenError);
  }
  d_->running = true;
  return ok;
}

void QtTelegramNetwork::stop() {
  d_->server.close();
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
  d_->server.send(data);
}

std::vector<std::string> QtTelegramNetwork::takeNews() {
  return std::exchange(d_->news, {});
}

std::uint16_t QtTelegramNetwork::tcpPort() const {
  return d_->server.port();
}

int QtTelegramNetwork::clientCount() const {
  return d_->server.clientCount();
}

int QtTelegramNetwork::droppedClients() const {
  return d_->server.droppedClients();
}

int QtTelegramNetwork::refusedClients() const {
  return d_->server.refusedClients();
}

}  // namespace uhm
