#include "platform/qt_telegram_network.h"

#include <QByteArray>
#include <utility>
#include <vector>

#include "platform/peer_notices.h"
#include "platform/qt_tcp_fanout.h"
#include "platform/qt_udp_destinations.h"

namespace uhm {

struct QtTelegramNetwork::Sockets {
  QtUdpDestinations udp;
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
  // Names are looked up in the background, and again until they answer: the start and the
  // telegram tick never wait for a resolver.
  d_->udp.start(config.udp);
  d_->clientLimit = config.tcpClients;
  d_->running = true;
  return !config.tcpPort || d_->server.listen(config.tcpAddress, *config.tcpPort, config.tcpClients,
                                              config.allow, error);
}

void QtTelegramNetwork::stop() {
  d_->server.close();
  d_->udp.stop();
  d_->running = false;
}

bool QtTelegramNetwork::running() const {
  return d_->running;
}

void QtTelegramNetwork::send(std::span<const std::uint8_t> bytes) {
  if (!d_->running || bytes.empty()) return;
  const QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qsizetype>(bytes.size()));
  d_->udp.send(data);
  d_->server.send(data);
}

std::vector<std::string> QtTelegramNetwork::takeNews() {
  std::vector<std::string> news = d_->udp.takeNews();
  for (std::string& line : std::exchange(d_->news, {}))
    news.push_back(std::move(line));
  return news;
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
