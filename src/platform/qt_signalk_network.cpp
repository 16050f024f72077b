#include "platform/qt_signalk_network.h"

#include <QByteArray>
#include <utility>

#include "platform/peer_notices.h"
#include "platform/qt_tcp_fanout.h"
#include "platform/qt_udp_destinations.h"

namespace uhm {

struct QtSignalKNetwork::Sockets {
  QtUdpDestinations udp;
  QtTcpFanout server{kClientBacklogLimit};
  std::vector<std::string> news;
  PeerNotices peerNotices{"server", "Configs/signalk.cfg", true};
  int clientLimit = 0;
  bool running = false;
};

QtSignalKNetwork::QtSignalKNetwork() : d_(std::make_unique<Sockets>()) {
  d_->server.watch([sockets = d_.get()](const std::string& peer, QtTcpFanout::PeerEvent event) {
    if (const auto line = sockets->peerNotices.lineFor(peer, event, sockets->clientLimit)) {
      sockets->news.push_back(*line);
    }
  });
}

QtSignalKNetwork::~QtSignalKNetwork() {
  stop();
}

bool QtSignalKNetwork::start(const NetworkConfig& config, std::string& error) {
  stop();
  d_->udp.start(config.udp);
  d_->running = true;
  d_->clientLimit = config.tcpClients;
  return !config.tcpPort || d_->server.listen(config.tcpAddress, *config.tcpPort, config.tcpClients,
                                              config.allow, error);
}

void QtSignalKNetwork::stop() {
  d_->udp.stop();
  d_->server.close();
  d_->running = false;
}

bool QtSignalKNetwork::running() const {
  return d_->running;
}

void QtSignalKNetwork::send(std::string_view delta) {
  if (!d_->running || delta.empty()) return;
  QByteArray data(delta.data(), static_cast<qsizetype>(delta.size()));
  d_->udp.send(data);
  data += '\n';  // a line to each server on TCP
  d_->server.send(data);
}

bool QtSignalKNetwork::newReaders() const {
  return d_->server.ungreetedClients() || d_->udp.ungreeted();
}

void QtSignalKNetwork::greet(std::span<const std::string> deltas) {
  if (!d_->running) return;
  std::vector<QByteArray> datagrams;
  QByteArray lines;
  for (const std::string& delta : deltas) {
    datagrams.emplace_back(delta.data(), static_cast<qsizetype>(delta.size()));
    lines += datagrams.back() + '\n';
  }
  d_->udp.greet(datagrams);
  d_->server.greet(lines);
}

void QtSignalKNetwork::greetAllAgain() {
  d_->udp.greetAllAgain();
  d_->server.greetAllAgain();
}

std::vector<std::string> QtSignalKNetwork::takeNews() {
  std::vector<std::string> news = d_->udp.takeNews();
  for (std::string& line : std::exchange(d_->news, {}))
    news.push_back(std::move(line));
  return news;
}

std::uint16_t QtSignalKNetwork::tcpPort() const {
  return d_->server.port();
}

int QtSignalKNetwork::clientCount() const {
  return d_->server.clientCount();
}

int QtSignalKNetwork::droppedClients() const {
  return d_->server.droppedClients();
}

}  // namespace uhm
