// What the operator is told of a TCP server's peers that were refused or cut off: who, why,
// and what setting decides it, at most once a minute per peer address.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/notice_limit.h"
#include "platform/qt_tcp_fanout.h"

namespace uhm {

class PeerNotices {
 public:
  // `peerName`: "TCP client" or "server"; `settingsFile`: where the limits are set.
  PeerNotices(std::string peerName, std::string settingsFile)
      : peerName_(std::move(peerName)), settingsFile_(std::move(settingsFile)) {}

  // The line for a refusal or a drop, when one is due; nothing for the rest and while quiet.
  std::optional<std::string> lineFor(const std::string& peer, QtTcpFanout::PeerEvent event,
                                     int clientLimit);

 private:
  std::string peerName_;
  std::string settingsFile_;
  NoticeLimit limit_{60'000};
};

}  // namespace uhm
