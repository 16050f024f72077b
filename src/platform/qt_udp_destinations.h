// UDP destinations named by address or by host name, for the telegrams and the Signal K
// deltas. Nothing here waits: a name is looked up in the background, and again, 1 s, 2 s, ... up
// to a minute later, until it answers; a destination is sent to once its address is known. A
// datagram that cannot be sent is said once, and so is its return.
#pragma once

#include <QByteArray>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/network_config.h"

namespace uhm {

class QtUdpDestinations {
 public:
  QtUdpDestinations();
  ~QtUdpDestinations();
  QtUdpDestinations(const QtUdpDestinations&) = delete;
  QtUdpDestinations& operator=(const QtUdpDestinations&) = delete;

  void start(const std::vector<NetworkDestination>& destinations);
  void stop();

  // To every destination whose address is known.
  void send(const QByteArray& datagram);
  // Destinations known since the last greeting; `greet` sends each datagram to them alone,
  // and then they are greeted.
  bool ungreeted() const;
  void greet(std::span<const QByteArray> datagrams);
  void greetAllAgain();

  // What happened since the last call, as status-list texts ("UDP gyro.lan: no such host
  // yet; trying again"), each change once.
  std::vector<std::string> takeNews();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace uhm
