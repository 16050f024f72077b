#include "platform/qt_network_probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "formats/port_address.h"
#include "platform/qt_network_port.h"

namespace uhm {

NetworkAwareProbe::NetworkAwareProbe(PortProbe& local, MonotonicMs now)
    : local_(local), now_(std::move(now)) {}

NetworkAwareProbe::~NetworkAwareProbe() = default;

ProbeOpen NetworkAwareProbe::open(const std::string& device) {
  close();
  error_.clear();
  const PortAddressParse parse = parsePortAddress(device);
  if (!parse.address || !parse.address->isNetwork()) return local_.open(device);
  if (parse.address->kind == PortKind::UdpListen) {
    // remote_ stays null here, so error() gives this text because error_ is not empty.
    error_ = "a UDP port carries the calibration's reference, not the sensor";
    return ProbeOpen::Failed;
  }
  comPortControl_ = parse.address->kind == PortKind::Rfc2217;
  remote_ = std::make_unique<NetworkPort>(*parse.address, LineSettings{}, now_);
  static_cast<void>(remote_->start());  // connecting goes on while we listen
  return ProbeOpen::Opened;
}

bool NetworkAwareProbe::listenAt(const LineSettings& line) {
  if (remote_ == nullptr) return local_.listenAt(line);
  // Asked, never waited for: until the server has taken the rate, what comes is the last
  // rate's and is passed over (read), and a refusal is the attempt's problem (connectionProblem).
  line_ = line;
  remote_->setLine(line);
  remote_->drain();
  return true;
}

std::vector<std::uint8_t> NetworkAwareProbe::read(int waitMs) {
  if (remote_ == nullptr) return local_.read(waitMs);
  const auto lineHeld = [this] {
    if (remote_->lineState() == NetworkPort::LineState::Set) return true;
    remote_->drain();
    return false;
  };
  if (waitMs > 0) {
    QElapsedTimer waited;
    waited.start();
    while (!(lineHeld() && remote_->bytesWaiting() > 0) && waited.elapsed() < waitMs)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  if (!lineHeld()) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(remote_->bytesWaiting()));
  bytes.resize(static_cast<std::size_t>(remote_->read(bytes)));
  return bytes;
}

void NetworkAwareProbe::close() {
  // The local probe needs no closing here: open() closed it before remote_ was set.
  if (remote_ != nullptr) {
    remote_.reset();
    return;
  }
  local_.close();
}

ProbeOpen NetworkAwareProbe::availability(const std::string& device) const {
  const PortAddressParse parse = parsePortAddress(device);
  // Whether a server lets us in only a connection tells.
  if (parse.address && parse.address->isNetwork()) return ProbeOpen::Opened;
  return local_.availability(device);
}

std::string NetworkAwareProbe::error() const {
  // With a network port open, even an empty error_ is the answer, so an old local error is not
  // shown as the network's.
  return remote_ != nullptr || !error_.empty() ? error_ : local_.error();
}

bool NetworkAwareProbe::setsTheLine() const {
  return remote_ == nullptr || comPortControl_;
}

bool NetworkAwareProbe::lineAnswered() const {
  if (remote_ == nullptr) return true;
  // A connection that failed is not waited for: the attempt is silent and its problem told.
  if (!remote_->connected()) return !remote_->failure().empty();
  return remote_->lineState() != NetworkPort::LineState::Asked;
}

std::string NetworkAwareProbe::connectionProblem() const {
  if (remote_ == nullptr) return {};
  // A server that takes the connection, says why it will not serve it and closes (a port
  // another client holds) is neither silent nor noise, however often it is tried again.
  if (!remote_->serverSaid().empty()) return "the server said \"" + remote_->serverSaid() + "\"";
  if (remote_->lineState() == NetworkPort::LineState::Refused) {
    return "the server refused " + std::to_string(line_.baud) + " baud";
  }
  if (remote_->connected()) return {};
  return remote_->failure().empty() ? "no connection yet" : remote_->failure();
}

}  // namespace uhm
