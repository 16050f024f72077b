// What the operator is told of a TCP server's peers: those refused or cut off (who, why, and
// what setting decides it) at most once a minute per peer address, and where asked for, those
// that come and go, at most once in 10 s per address, so a peer that connects and closes a
// thousand times a second makes a line or two with the count, not the whole status list.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/notice_limit.h"
#include "platform/qt_tcp_fanout.h"

namespace uhm {

class PeerNotices {
 public:
  // `peerName`: "TCP client" or "server"; `settingsFile`: where the limits are set;
  // `sayComings`: a peer that connects or goes is said too.
  PeerNotices(std::string peerName, std::string settingsFile, bool sayComings = false)
      : peerName_(std::move(peerName)),
        settingsFile_(std::move(settingsFile)),
        sayComings_(sayComings) {}

  // The line for the event, when one is due; nothing while quiet.
  std::optional<std::string> lineFor(const std::string& peer, QtTcpFanout::PeerEvent event,
                                     int clientLimit);

 private:
  std::string peerName_;
  std::string settingsFile_;
  bool sayComings_;
  NoticeLimit limit_{60'000};
  NoticeLimit comings_{10'000, 2};
};

}  // namespace uhm
