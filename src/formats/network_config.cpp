/*
 * Reads network destinations from text into a NetworkConfig, merges two of them and describes the
 * result in words. File lines go from parseNetworkFile through takeDestinationLine to the parsers
 * for ports and addresses, which return nothing on bad input and leave the wording of the problem
 * to their caller. A line that fails adds an error and changes nothing in the config, and reading
 * goes on with the next.
 */
#include "formats/network_config.h"

#include <algorithm>
#include <charconv>

#include "formats/key_value_lines.h"

namespace uhm {

// What this config already names wins over `other`. UDP destinations are joined, and one with the
// same host text and port is not added twice.
void NetworkConfig::merge(const NetworkConfig& other) {
  for (const NetworkDestination& destination : other.udp) {
    if (std::find(udp.begin(), udp.end(), destination) == udp.end()) udp.push_back(destination);
  }
  // Port and address move as a pair, since the address says where that port listens; taking one
  // alone would mix two servers.
  if (!tcpPort) {
    tcpPort = other.tcpPort;
    tcpAddress = other.tcpAddress;
  }
  if (tcpClients == kDefaultTcpClients) tcpClients = other.tcpClients;
}

// Read into an unsigned wider than the result, so 65537 fails the range test instead of wrapping
// round to 1. A minus sign is refused by from_chars itself.
std::optional<std::uint16_t> parsePort(std::string_view text) {
  text = trimBlanks(text);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

std::optional<NetworkDestination> parseDestination(std::string_view text) {
  text = trimBlanks(text);
  // Split at the last colon, with any earlier one then refused in the host, so a bare IPv6 address
  // such as "::1:80" gives nothing. Blanks may stand before the port ("host: 80") but not before
  // the colon.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view host = text.substr(0, colon);
  const std::optional<std::uint16_t> port = parsePort(text.substr(colon + 1));
  if (!port || host.find_first_of(" \t:") != std::string_view::npos) return std::nullopt;
  return NetworkDestination{std::string(host), *port};
}

std::optional<TcpListen> parseTcpListen(std::string_view text) {
  text = trimBlanks(text);
  // Without a colon the whole text is the port and the address stays empty. ":10110" takes the
  // other path and is refused for its missing host.
  if (text.find(':') == std::string_view::npos) {
    const auto port = parsePort(text);
    if (!port) return std::nullopt;
    return TcpListen{{}, *port};
  }
  const auto destination = parseDestination(text);
  if (!destination) return std::nullopt;
  return TcpListen{destination->host, destination->port};
}

std::optional<std::string> takeDestinationLine(std::string_view key, std::string_view value,
                                               NetworkConfig& config) {
  if (key == "udp") {
    const auto destination = parseDestination(value);
    if (!destination) return "udp needs HOST:PORT";
    // Each udp line adds a destination, repeats included, while a later tcp or tcp-clients line
    // replaces the earlier one.
    config.udp.push_back(*destination);
  } else if (key == "tcp") {
    const auto listen = parseTcpListen(value);
    if (!listen) return "tcp needs a port from 1 to 65535 or ADDRESS:PORT";
    config.tcpPort = listen->port;
    config.tcpAddress = listen->address;
  } else if (key == "tcp-clients") {
    // parsePort serves as a reader of positive numbers here: it already refuses 0, and the test
    // after it lowers the top, so 256 passes and 257 does not.
    const auto count = parsePort(value);
    if (!count || *count > kMostTcpClients) {
      return "tcp-clients needs a number from 1 to " + std::to_string(kMostTcpClients);
    }
    config.tcpClients = *count;
  } else {
    return std::nullopt;
  }
  return std::string();
}

NetworkFile parseNetworkFile(std::string_view text) {
  NetworkFile file;
  forEachKeyValue(text, [&](std::string_view key, std::string_view value, int number) {
    const std::optional<std::string> problem = takeDestinationLine(key, value, file.config);
    // An absent problem means an unknown key and gets the general message; an empty one means the
    // line was taken and adds no error.
    const std::string why =
        problem ? *problem : "only udp = HOST:PORT, tcp = PORT and tcp-clients = N are understood";
    if (!why.empty()) file.errors.push_back("line " + std::to_string(number) + ": " + why);
  });
  return file;
}

// Every line starts with "#", so the template parses to an empty config without errors until the
// user uncomments something.
std::string networkFileTemplate() {
  return "# Where uhmnav sends its heading telegrams besides the serial output port.\n"
         "# The same telegrams, at the same rate, while the output is enabled.\n"
         "#\n"
         "# udp = HOST:PORT   one line per destination; a broadcast address reaches a subnet\n"
         "# tcp = PORT        a server clients can read, on every address of this machine\n"
         "# tcp = ADDRESS:PORT   the same on one address only (127.0.0.1: this machine alone)\n"
         "# tcp-clients = N   clients served at once (16 when not given); more are refused\n"
         "#\n"
         "# udp = 192.168.1.255:10110\n"
         "# tcp = 10110\n";
}

std::string describeDestinations(const NetworkConfig& config) {
  std::string text;
  for (std::size_t i = 0; i < config.udp.size(); ++i) {
    text +=
        (i == 0 ? " UDP " : ", ") + config.udp[i].host + ":" + std::to_string(config.udp[i].port);
  }
  if (config.tcpPort) {
    // " and" joins the server only to a UDP list before it: a port alone gives " TCP port 10110".
    text += std::string(config.udp.empty() ? "" : " and") +
            (config.tcpAddress.empty() ? " TCP port " : " TCP " + config.tcpAddress + ":") +
            std::to_string(*config.tcpPort);
  }
  return text;
}

std::string describeNetwork(const NetworkConfig& config) {
  return " Telegrams also to" + describeDestinations(config);
}

}  // namespace uhm
