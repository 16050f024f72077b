// Fleet telemetry: the MQTT broker the program publishes its state and events to, given on
// the command line (--mqtt HOST[:PORT], --mqtt-name NAME) and in the text file
// Configs/mqtt.cfg:
//
//   broker = mqtt.fleet.example        (enables the publisher)
//   port = 8883                        (1883, or 8883 with TLS, when not given)
//   name = rov-spread-2                (the installation's topic level; the host name)
//   user = uhmnav
//   password-file = /etc/uhmnav/mqtt.password
//   tls = on
//   ca-file = /etc/ssl/certs/ca-certificates.crt
//   rate-hz = 1                        (states a second, 1 to 20)
//   keepalive-s = 10
//
// The password itself is never in this file nor on the command line: only the file it is in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uhm {

inline constexpr std::uint16_t kMqttPort = 1883;
inline constexpr std::uint16_t kMqttTlsPort = 8883;
inline constexpr int kMostStatesPerSecond = 20;
// The client library's own bounds: below 5 s it refuses; above 65535 the protocol cannot say.
inline constexpr int kLeastKeepAliveSeconds = 5;
inline constexpr int kMostKeepAliveSeconds = 65535;
inline constexpr std::size_t kMostInstallationNameLength = 64;

struct TelemetryConfig {
  std::string host;        // empty: no telemetry
  std::uint16_t port = 0;  // 0: the standard port for the transport
  std::string name;        // empty: the host name
  std::string user;
  std::string passwordFile;
  bool tls = false;
  std::string caFile;  // empty with TLS: the system's certificate authorities
  int statesPerSecond = 1;
  int keepAliveSeconds = 10;

  bool enabled() const { return !host.empty(); }
  std::uint16_t brokerPort() const { return port != 0 ? port : tls ? kMqttTlsPort : kMqttPort; }
};

struct BrokerAddress {
  std::string host;
  std::uint16_t port = 0;  // 0: not given
};

// "HOST" or "HOST:PORT"; an IPv6 address in brackets ("[::1]:1883"). Nothing when unusable.
std::optional<BrokerAddress> parseBrokerAddress(std::string_view text);

// "HOST:PORT" as the status list names a broker; "[ADDRESS]:PORT" for an IPv6 address.
std::string brokerText(std::string_view host, std::uint16_t port);

// A name that is one topic level on every broker and readable on a dashboard: 1 to 64
// letters, digits, '-', '_' or '.'. MQTT's wildcards and separators ('+', '#', '/') are not.
bool isInstallationName(std::string_view name);
// The host name made into one: every other character becomes '-'; "uhmnav" when none is left.
std::string installationNameFromHost(std::string_view hostName);

struct TelemetryFile {
  TelemetryConfig config;
  std::vector<std::string> errors;  // "line 3: ..." for each line that could not be used
};
TelemetryFile parseTelemetryFile(std::string_view text);

// The commented example written when the file is missing.
std::string telemetryFileTemplate();

// The command line's broker and name over the file's.
struct TelemetryOverrides {
  std::optional<BrokerAddress> broker;
  std::string name;
};
void applyOverrides(TelemetryConfig& config, const TelemetryOverrides& overrides);

// The three topics of one installation.
struct TelemetryTopics {
  std::string state;
  std::string status;
  std::string event;
};
TelemetryTopics telemetryTopics(std::string_view name);

}  // namespace uhm
