// Publishing the telemetry to a message broker. The connection lives in the background: the
// calls here hand a message over and return at once, whatever the broker or the link to it
// is doing, so the display and the telegrams keep their rhythm.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/telemetry_config.h"

namespace uhm {

// Everything one run's connection needs. The password is held here only, in memory.
struct TelemetrySession {
  std::string host;
  std::uint16_t port = 0;
  std::string clientId;
  std::string user;      // empty: anonymous
  std::string password;  // empty: none
  bool tls = false;
  std::string caFile;  // empty with TLS: the system's authorities
  int keepAliveSeconds = 10;
  TelemetryTopics topics;
};

class TelemetryPublisher {
 public:
  virtual ~TelemetryPublisher() = default;
  // Starts connecting in the background, and keeps reconnecting until stopped. False with the
  // reason when the session cannot be set up at all (nothing then runs).
  virtual bool start(const TelemetrySession& session, std::string& error) = 0;
  // Tells the broker this installation is going offline, gives it a moment to hear, and ends.
  virtual void stop() = 0;
  virtual bool running() const = 0;
  // The newest state replaces one not yet sent: only the newest counts.
  virtual void publishState(std::string message) = 0;
  // Events go out in order, once the broker has each; they wait while it cannot be reached.
  virtual void publishEvent(std::string message) = 0;
  // What happened to the connection since the last call, as status lines: each change once,
  // so a broker that keeps refusing is reported once, not at every retry.
  virtual std::vector<std::string> takeNews() = 0;
};

}  // namespace uhm
