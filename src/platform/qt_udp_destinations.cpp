#include "platform/qt_udp_destinations.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <utility>

#include "platform/telemetry_outbox.h"

namespace uhm {
namespace {

struct Destination {
  std::string host;
  std::uint16_t port = 0;
  QHostAddress address;  // null until the name is found
  bool greeted = false;
  bool failing = false;  // the last look-up or datagram failed (said once)
  ReconnectBackoff backoff;

  std::string text() const { return host + ":" + std::to_string(port); }
};

}  // namespace

struct QtUdpDestinations::Impl {
  std::unique_ptr<QUdpSocket> udp;
  std::vector<Destination> destinations;
  // Owns the look-ups' and retries' callbacks, so none comes after stop().
  std::unique_ptr<QObject> context;
  std::vector<std::string> news;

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

  void sendTo(Destination& d, const QByteArray& data) {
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

QtUdpDestinations::QtUdpDestinations() : d_(std::make_unique<Impl>()) {}

QtUdpDestinations::~QtUdpDestinations() {
  stop();
}

void QtUdpDestinations::start(const std::vector<NetworkDestination>& destinations) {
  stop();
  d_->context = std::make_unique<QObject>();
  if (!destinations.empty()) {
    d_->udp = std::make_unique<QUdpSocket>();
    // Both families from one socket: an IPv6 destination beside IPv4 ones.
    static_cast<void>(d_->udp->bind(QHostAddress::Any, 0));
  }
  for (const NetworkDestination& destination : destinations) {
    Destination d;
    d.host = destination.host;
    d.port = destination.port;
    d.address = QHostAddress(QString::fromStdString(destination.host));
    d_->destinations.push_back(std::move(d));
  }
  for (std::size_t i = 0; i < d_->destinations.size(); ++i) {
    if (d_->destinations[i].address.isNull()) d_->lookUp(i);
  }
}

void QtUdpDestinations::stop() {
  d_->context.reset();
  d_->udp.reset();
  d_->destinations.clear();
}

void QtUdpDestinations::send(const QByteArray& datagram) {
  for (Destination& d : d_->destinations) {
    if (!d.address.isNull()) d_->sendTo(d, datagram);
  }
}

bool QtUdpDestinations::ungreeted() const {
  return std::any_of(d_->destinations.begin(), d_->destinations.end(),
                     [](const Destination& d) { return !d.address.isNull() && !d.greeted; });
}

void QtUdpDestinations::greet(std::span<const QByteArray> datagrams) {
  for (const QByteArray& datagram : datagrams) {
    for (Destination& d : d_->destinations) {
      if (!d.address.isNull() && !d.greeted) d_->sendTo(d, datagram);
    }
  }
  for (Destination& d : d_->destinations) {
    if (!d.address.isNull()) d.greeted = true;
  }
}

void QtUdpDestinations::greetAllAgain() {
  for (Destination& d : d_->destinations)
    d.greeted = false;
}

std::vector<std::string> QtUdpDestinations::takeNews() {
  return std::exchange(d_->news, {});
}

}  // namespace uhm
