#include "platform/peer_notices.h"

namespace uhm {

std::optional<std::string> PeerNotices::lineFor(const std::string& peer,
                                                QtTcpFanout::PeerEvent event, int clientLimit) {
  using Event = QtTcpFanout::PeerEvent;
  std::string why;
  switch (event) {
    case Event::Dropped:
      why = " dropped: it stopped reading";
      break;
    case Event::Full:
      why = " refused: the most at once, " + std::to_string(clientLimit) +
            ", are served already (tcp-clients in " + settingsFile_ + ")";
      break;
    case Event::NotAllowed:
      why = " refused: not in the allow list of " + settingsFile_;
      break;
    case Event::Connected:
      if (!sayComings_) return std::nullopt;
      why = " connected on TCP";
      break;
    case Event::Gone:
      if (!sayComings_) return std::nullopt;
      why = " went away";
      break;
  }
  // A peer comes back from a new port each time: its address is who it is.
  const bool withPort = event != Event::Full && event != Event::NotAllowed;
  const std::string address = peer.substr(0, withPort ? peer.rfind(':') : std::string::npos);
  const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
  const bool coming = event == Event::Connected || event == Event::Gone;
  const std::optional<int> since =
      (coming ? comings_ : limit_).sayNow(address + "/" + why.substr(1, 4), nowMs);
  if (!since) return std::nullopt;
  std::string line = peerName_ + " " + peer + why;
  if (*since > 0) line += " (and " + std::to_string(*since) + " times since it was last said)";
  return line;
}

}  // namespace uhm
