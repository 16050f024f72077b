#include "formats/network_config.h"

#include <algorithm>
#include <charconv>

#include "formats/key_value_lines.h"

namespace uhm {

void NetworkConfig::merge(const NetworkConfig& other) {
  for (const NetworkDestination& destination : other.udp) {
    if (std::find(udp.begin(), udp.end(), destination) == udp.end()) udp.push_back(destination);
  }
  if (!tcpPort) {
    tcpPort = other.tcpPort;
    tcpAddress = other.tcpAddress;
  }
  if (tcpClients == kDefaultTcpClients) tcpClients = other.tcpClients;
  for (const AllowedSubnet& subnet : other.allow) {
    if (std::find(allow.begin(), allow.end(), subnet) == allow.end()) allow.push_back(subnet);
  }
}

namespace {

// The bits of an address a prefix of this length covers.
std::uint32_t maskOf(int prefixLength) {
  return prefixLength == 0 ? 0u : ~std::uint32_t{0} << (32 - prefixLength);
}

}  // namespace

std::optional<AllowedSubnet> parseSubnet(std::string_view text) {
  text = trimBlanks(text);
  const std::size_t slash = text.find('/');
  const std::string_view address = text.substr(0, slash);
  AllowedSubnet subnet;
  if (slash != std::string_view::npos) {
    const std::string_view digits = text.substr(slash + 1);
    const std::optional<int> prefix = wholeNumber(digits, 0, 32);
    // Digits only: "-0" is no prefix (and would open the list to everyone).
    if (!prefix || digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    subnet.prefixLength = *prefix;
  }
  std::uint32_t value = 0;
  int parts = 0;
  std::size_t start = 0;
  while (start <= address.size()) {
    const std::size_t dot = std::min(address.find('.', start), address.size());
    const std::string_view part = address.substr(start, dot - start);
    unsigned byte = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), byte);
    // A leading zero is refused: some read "010" as octal 8, others as 10.
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part.front() == '0') ||
        error != std::errc() || end != part.data() + part.size() || byte > 255 || ++parts > 4) {
      return std::nullopt;
    }
    value = value << 8 | byte;
    start = dot + 1;
  }
  if (parts != 4) return std::nullopt;
  subnet.network = value & maskOf(subnet.prefixLength);
  return subnet;
}

std::string subnetText(const AllowedSubnet& subnet) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    text += std::to_string(subnet.network >> shift & 0xFFu) + (shift > 0 ? "." : "");
  }
  return subnet.prefixLength == 32 ? text : text + "/" + std::to_string(subnet.prefixLength);
}

bool allowsAddress(const std::vector<AllowedSubnet>& allow, std::uint32_t address) {
  if (allow.empty()) return true;
  return std::any_of(allow.begin(), allow.end(), [address](const AllowedSubnet& subnet) {
    return (address & maskOf(subnet.prefixLength)) == subnet.network;
  });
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
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  const std::optional<std::uint16_t> port = parsePort(text.substr(colon + 1));
  if (!port) return std::nullopt;
  // An IPv6 address is written in brackets ("[::1]:10110") and kept bare.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    if (host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos) {
      return std::nullopt;
    }
    return NetworkDestination{std::string(host), *port};
  }
  if (host.find_first_of(" \t:[]") != std::string_view::npos) return std::nullopt;
  return NetworkDestination{std::string(host), *port};
}

std::optional<TcpListen> parseTcpListen(std::string_view text) {
  text = trimBlanks(text);
  if (text.find(':') == std::string_view::npos) {
    const auto port = parsePort(text);
    if (!port) return std::nullopt;
    return TcpListen{kLoopbackAddress, *port};
  }
  const auto destination = parseDestination(text);
  if (!destination) return std::nullopt;
  // The server listens on an address, not a name: this one is always the loopback's.
  if (destination->host == "localhost") return TcpListen{kLoopbackAddress, destination->port};
  return TcpListen{destination->host, destination->port};
}

std::optional<std::string> takeDestinationLine(std::string_view key, std::string_view value,
                                               NetworkConfig& config) {
  if (key == "udp") {
    const auto destination = parseDestination(value);
    if (!destination) return "udp needs HOST:PORT";
    config.udp.push_back(*destination);
  } else if (key == "tcp") {
    const auto listen = parseTcpListen(value);
    if (!listen) return "tcp needs a port from 1 to 65535 or ADDRESS:PORT";
    config.tcpPort = listen->port;
    config.tcpAddress = listen->address;
  } else if (key == "tcp-clients") {
    const auto count = parsePort(value);
    if (!count || *count > kMostTcpClients) {
      return "tcp-clients needs a number from 1 to " + std::to_string(kMostTcpClients);
    }
    config.tcpClients = *count;
  } else if (key == "allow") {
    std::vector<AllowedSubnet> taken;
    for (const std::string_view item : listItems(value)) {
      const auto subnet = parseSubnet(item);
      if (!subnet) {
        return "allow needs IPv4 addresses or subnets (10.0.0.7, 192.168.1.0/24), not '" +
               std::string(item) + "'";
      }
      taken.push_back(*subnet);
    }
    if (taken.empty()) return "allow needs IPv4 addresses or subnets (10.0.0.7, 192.168.1.0/24)";
    config.allow.insert(config.allow.end(), taken.begin(), taken.end());
  } else {
    return std::nullopt;
  }
  return std::string();
}

NetworkFile parseNetworkFile(std::string_view text) {
  NetworkFile file;
  forEachKeyValue(text, [&](std::string_view key, std::string_view value, int number) {
    const std::optional<std::string> problem = takeDestinationLine(key, value, file.config);
    const std::string why =
        problem ? *problem
                : "only udp = HOST:PORT, tcp = PORT, tcp-clients = N and allow = SUBNETS are "
                  "understood";
    if (!why.empty()) file.errors.push_back("line " + std::to_string(number) + ": " + why);
  });
  return file;
}

std::string networkFileTemplate() {
  return "# Where uhmnav sends its heading telegrams besides the serial output port.\n"
         "# The same telegrams, at the same rate, while the output is enabled.\n"
         "#\n"
         "# udp = HOST:PORT   one line per destination; a broadcast address reaches a subnet\n"
         "# tcp = PORT        a server clients can read, for this machine's own programs only\n"
         "# tcp = 0.0.0.0:PORT   the same on every address: the ship's network can read it\n"
         "# tcp = ADDRESS:PORT   the same on one address of this machine only\n"
         "# tcp-clients = N   clients served at once (16 when not given); more are refused\n"
         "# allow = SUBNETS   the only clients the server takes, IPv4 addresses or subnets\n"
         "#                   separated by commas; others are refused (any when not given)\n"
         "#\n"
         "# udp = 192.168.1.255:10110\n"
         "# tcp = 0.0.0.0:10110\n"
         "# allow = 192.168.1.0/24, 10.0.0.7\n";
}

namespace {

// "10.0.0.5:10110", "[::1]:10110".
std::string hostAndPort(const std::string& host, std::uint16_t port) {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace

std::string describeDestinations(const NetworkConfig& config) {
  std::string text;
  for (std::size_t i = 0; i < config.udp.size(); ++i) {
    text += (i == 0 ? " UDP " : ", ") + hostAndPort(config.udp[i].host, config.udp[i].port);
  }
  if (config.tcpPort) {
    const std::string port = std::to_string(*config.tcpPort);
    text += std::string(config.udp.empty() ? "" : " and") +
            (config.tcpAddress.empty() ? " TCP port " + port
                                       : " TCP " + hostAndPort(config.tcpAddress, *config.tcpPort));
    if (config.tcpAddress.starts_with("127.") || config.tcpAddress == "::1") {
      text += " (this machine only: 0.0.0.0:" + port + " opens it to the network)";
    }
    for (std::size_t i = 0; i < config.allow.size(); ++i) {
      text += (i == 0 ? " (clients from " : ", ") + subnetText(config.allow[i]);
    }
    if (!config.allow.empty()) text += " only)";
  }
  return text;
}

}  // namespace uhm
