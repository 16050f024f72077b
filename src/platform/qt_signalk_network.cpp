#include "platform/qt_signalk_network.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <utility>

#include "platform/peer_notices.h"
#include "platform/qt_tcp_fanout.h"
#include "platform/telemetry_outbox.h"

namespace uhm {
namespace {

struct Destination {
  std::string host;
  std::uint16_t port = 0;
  QHostAddress address;  // null until the name is found
  bool greeted = false;
  bool failing = false;  // the last datagram could not be sent (said once)
  ReconnectBackoff backoff;

  std::string text() const { return host + ":" + std::to_string(port); }
};

}  // namespace

struct QtSignalKNetwork::Sockets {
  std::unique_ptr<QUdpSocket> udp;
  std::vector<Destination> destinations;
  QtTcpFanout server{kClientBacklogLimit};
  // Owns the lookups' and retries' callbacks, so none comes after stop().
  std::unique_ptr<QObject> context;
  std::vector<std::string> news;
  PeerNotices peerNotices{"server", "Configs/signalk.cfg", true};
  int clientLimit = 0;
  bool running = false;

  void lookUp(std::size_t index) {
    QHostInfo::lookupHost(QString::fromStdString(destinations[index].host), context.get(),
                          [this, index](const QHostInfo& info) { found(index, info); });
  }

  void found(std::size_t index, const QHostInfo& info) {
    Destination& d = destinations[index];
    if (info.addresses().isEmpty()) {
      // Said the first time only: a gateway started before its network keeps trying quietly.
      if (!d.failing) news.push_back("UDP " + d.host + ": no such host yet; trying again");
      d.failing = true;
      QTimer::singleShot(d.backoff.nextDelaySeconds() * 1000, context.get(),
                         [this, index] { lookUp(index); });
      return;
    }
    d.address = info.addresses().front();
    if (d.failing) news.push_back("UDP " + d.host + " found: sending to " + d.text());
    d.failing = false;
  }

  void sendDatagram(Destination& d, const QByteArray& data) {
    if (udp->writeDatagram(data, d.address, d.port) < 0) {
      if (!d.failing) {
        news.push_back("UDP " + d.text() + ": " + udp->errorString().toStdString() +
                       "; still trying");
      }
      d.failing = true;
    } else if (d.failing) {
      news.push_back("UDP " + d.text() + ": sending again");
      d.failing = false;
    }
  }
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
  d_->context = std::make_unique<QObject>();
  if (!config.udp.empty()) d_->udp = std::make_unique<QUdpSocket>();
  for (const NetworkDestination& destination : config.udp) {
    Destination d;
    d.host = destination.host;
    d.port = destination.port;
    d.address = QHostAddress(QString::fromStdString(destination.host));
    d_->destinations.push_back(std::move(d));
  }
  for (std::size_t i = 0; i < d_->destinations.size(); ++i) {
    if (d_->destinations[i].address.isNull()) d_->lookUp(i);
  }
  d_->running = true;
  d_->clientLimit = config.tcpClients;
  return !config.tcpPort || d_->server.listen(config.tcpAddress, *config.tcpPort, config.tcpClients,
                                              config.allow, error);
}

void QtSignalKNetwork::stop() {
  d_->context.reset();
  d_->server.close();
  d_->udp.reset();
  d_->destinations.clear();
  d_->running = false;
}

bool QtSignalKNetwork::running() const {
  return d_->running;
}

void QtSignalKNetwork::send(std::string_view delta) {
  if (!d_->running || delta.empty()) return;
  QByteArray data(delta.data(), static_cast<qsizetype>(delta.size()));
  for (Destination& d : d_->destinations) {
    if (!d.address.isNull()) d_->sendDatagram(d, data);
  }
  data += '\n';  // a line to each server on TCP
  d_->server.send(data);
}

bool QtSignalKNetwork::newReaders() const {
  return d_->server.ungreetedClients() ||
         std::any_of(d_->destinations.begin(), d_->destinations.end(),
                     [](const Destination& d) { return !d.address.isNull() && !d.greeted; });
}

void QtSignalKNetwork::greet(std::span<const std::string> deltas) {
  if (!d_->running) return;
  QByteArray lines;
  for (const std::string& delta : deltas) {
    const QByteArray data(delta.data(), static_cast<qsizetype>(delta.size()));
    for (Destination& d : d_->destinations) {
      if (!d.address.isNull() && !d.greeted) d_->sendDatagram(d, data);
    }
    lines += data + '\n';
  }
  for (Destination& d : d_->destinations) {
    if (!d.address.isNull()) d.greeted = true;
  }
  d_->server.greet(lines);
}

void QtSignalKNetwork::greetAllAgain() {
  for (Destination& d : d_->destinations)
    d.greeted = false;
  d_->server.greetAllAgain();
}

std::vector<std::string> QtSignalKNetwork::takeNews() {
  return std::exchange(d_->news, {});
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
