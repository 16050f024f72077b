#include "formats/telemetry_config.h"

#include <algorithm>

#include "formats/key_value_lines.h"
#include "formats/network_config.h"

namespace uhm {
namespace {

// ASCII only, whatever the locale: a topic level every broker and dashboard takes.
bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

// A host name or address as the client library takes it: no blanks, no control characters.
bool isHost(std::string_view host) {
  return !host.empty() && std::none_of(host.begin(), host.end(), [](char c) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control
    // character, so a name with UTF-8 letters would be refused.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7F;
  });
}

}  // namespace

std::optional<BrokerAddress> parseBrokerAddress(std::string_view text) {
  text = trimBlanks(text);
  BrokerAddress address;
  std::string_view host = text;
  std::string_view port;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // In "[::1]:1883" the bracket closes at 4, so the host is the 3 characters from 1 and the rest
    // is ":1883".
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (!rest.starts_with(':')) return std::nullopt;
      port = rest.substr(1);
      if (port.empty()) return std::nullopt;
    }
  } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    // More than one colon without brackets is an IPv6 address with no port.
    if (text.find(':', colon + 1) == std::string_view::npos) {
      host = text.substr(0, colon);
      port = text.substr(colon + 1);
      // An empty port means "none given" further down, so a colon with nothing after it has to be
      // refused here.
      if (port.empty()) return std::nullopt;
    }
  }
  // Also catches an empty host, as in ":1883" or "[]".
  if (!isHost(host)) return std::nullopt;
  address.host = std::string(host);
  if (!port.empty()) {
    const std::optional<std::uint16_t> number = parsePort(port);
    if (!number) return std::nullopt;
    address.port = *number;
  }
  return address;
}

// Any colon in the host marks an IPv6 address. The host is expected without brackets, as
// parseBrokerAddress() returns it; otherwise they would be doubled.
std::string brokerText(std::string_view host, std::uint16_t port) {
  const bool bracketed = host.find(':') != std::string_view::npos;
  return (bracketed ? "[" + std::string(host) + "]" : std::string(host)) + ":" +
         std::to_string(port);
}

bool isInstallationName(std::string_view name) {
  return !name.empty() && name.size() <= kMostInstallationNameLength &&
         std::all_of(name.begin(), name.end(), isNameCharacter);
}

std::string installationNameFromHost(std::string_view hostName) {
  // Cut and replaced byte by byte, so "bridge pc" becomes "bridge-pc" and a two-byte UTF-8 letter
  // becomes two hyphens. The result always passes isInstallationName().
  std::string name(hostName.substr(0, kMostInstallationNameLength));
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !isNameCharacter(c); }, '-');
  // True for an empty name as well, so that case needs no test of its own.
  if (std::all_of(name.begin(), name.end(), [](char c) { return c == '-'; })) return "uhmnav";
  return name;
}

TelemetryFile parseTelemetryFile(std::string_view text) {
  TelemetryFile file;
  TelemetryConfig& config = file.config;
  // Each `return problem(...)` leaves only the handler for that line: the setting keeps its value
  // and the next lines are still read. When a key is repeated, its last usable line wins.
  forEachKeyValue(text, [&](std::string_view key, std::string_view value, int number) {
    const auto problem = [&](const std::string& what) {
      file.errors.push_back("line " + std::to_string(number) + ": " + what);
    };
    if (key == "broker") {
      const std::optional<BrokerAddress> address = parseBrokerAddress(value);
      if (!address) return problem("broker needs a host name or address (HOST or HOST:PORT)");
      config.host = address->host;
      // A broker without a port keeps one set by an earlier port line. With both given, the later
      // line decides.
      if (address->port != 0) config.port = address->port;
    } else if (key == "port") {
      const std::optional<std::uint16_t> port = parsePort(value);
      if (!port) return problem("port needs a number from 1 to 65535");
      config.port = *port;
    } else if (key == "name") {
      if (!isInstallationName(value)) {
        return problem("name needs 1 to 64 letters, digits, '-', '_' or '.'");
      }
      config.name = std::string(value);
    } else if (key == "user") {
      if (value.empty()) return problem("user needs a name");
      config.user = std::string(value);
    } else if (key == "password-file") {
      if (value.empty()) return problem("password-file needs the path of the file");
      // Only the path is stored. The file is not opened here, so a missing one is not among these
      // errors.
      config.passwordFile = std::string(value);
    } else if (key == "tls") {
      const std::optional<bool> tls = onOrOff(value);
      if (!tls) return problem("tls needs on or off");
      // The port is left alone: with none given, brokerPort() moves from 1883 to 8883 by itself.
      config.tls = *tls;
    } else if (key == "ca-file") {
      if (value.empty()) return problem("ca-file needs the path of the file");
      config.caFile = std::string(value);
    } else if (key == "rate-hz") {
      const std::optional<int> rate = wholeNumber(value, 1, kMostStatesPerSecond);
      if (!rate) {
        return problem("rate-hz needs states a second from 1 to " +
                       std::to_string(kMostStatesPerSecond));
      }
      config.statesPerSecond = *rate;
    } else if (key == "keepalive-s") {
      const std::optional<int> seconds =
          wholeNumber(value, kLeastKeepAliveSeconds, kMostKeepAliveSeconds);
      if (!seconds) {
        return problem("keepalive-s needs seconds from " + std::to_string(kLeastKeepAliveSeconds) +
                       " to " + std::to_string(kMostKeepAliveSeconds));
      }
      config.keepAliveSeconds = *seconds;
    } else {
      problem(
          "only broker, port, name, user, password-file, tls, ca-file, rate-hz and keepalive-s "
          "are understood");
    }
  });
  return file;
}

// The limits and defaults appear here as plain text and have to be kept in step with the constants
// and with TelemetryConfig.
std::string telemetryFileTemplate() {
  return "# Fleet telemetry: uhmnav publishes its state and events to an MQTT broker.\n"
         "# Off while no broker is named here or with --mqtt HOST[:PORT].\n"
         "#\n"
         "# broker = HOST or HOST:PORT    the broker (a name, or an address; [::1] for IPv6)\n"
         "# port = N             1883 when not given, 8883 with tls = on\n"
         "# name = NAME          this installation in the topics uhmnav/NAME/state, /status and\n"
         "#                      /event: letters, digits, '-', '_', '.' (the host name when not\n"
         "#                      given; --mqtt-name NAME sets it too)\n"
         "# user = NAME          the user the broker knows this installation by\n"
         "# password-file = PATH a file holding the password on its first line, readable by\n"
         "#                      uhmnav alone (chmod 600); the password is never shown\n"
         "# tls = on             encrypt the connection and check the broker's certificate\n"
         "# ca-file = PATH       the authority that signed it (the system's when not given)\n"
         "# rate-hz = N          states a second, 1 to 20 (1 when not given)\n"
         "# keepalive-s = N      seconds between signs of life, 5 or more (10 when not given);\n"
         "#                      the broker tells the installation offline after 1.5 times it\n"
         "#\n"
         "# broker = 192.168.1.20\n"
         "# name = rov-spread-2\n"
         "# user = uhmnav\n"
         "# password-file = /etc/uhmnav/mqtt.password\n";
}

void applyOverrides(TelemetryConfig& config, const TelemetryOverrides& overrides) {
  if (overrides.broker) {
    config.host = overrides.broker->host;
    // A broker given without a port takes the file's: with "port = 8884" in the file, naming
    // another host still connects to 8884. User, password file and TLS settings also stay as the
    // file has them.
    if (overrides.broker->port != 0) config.port = overrides.broker->port;
  }
  // Taken as it is; checking it with isInstallationName() is up to the caller.
  if (!overrides.name.empty()) config.name = overrides.name;
}

// "rov-spread-2" gives "uhmnav/rov-spread-2/state" and its two siblings. The name is not checked,
// and an empty one would leave an empty topic level, so a config without a name needs the host's
// filled in first.
TelemetryTopics telemetryTopics(std::string_view name) {
  const std::string root = "uhmnav/" + std::string(name) + "/";
  // The order has to match the members of TelemetryTopics, since all three are strings and a swap
  // would still compile.
  return {root + "state", root + "status", root + "event"};
}

}  // namespace uhm
