// Where the telegrams go besides the serial output port: UDP destinations (unicast or
// broadcast) and a TCP port that a bounded number of clients may read. Given on the command
// line (--udp HOST:PORT, repeatable; --tcp [ADDRESS:]PORT) and in the text file
// Configs/network.cfg:
//
//   # comment
//   udp = 192.168.1.255:10110
//   tcp = 10110              this machine's own programs only (127.0.0.1)
//   tcp = 0.0.0.0:10110      every address of the machine (or ADDRESS:PORT for one)
//   tcp-clients = 16
//   allow = 192.168.1.0/24, 10.0.0.7   the only clients the server takes (none: any)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uhm {

struct NetworkDestination {
  std::string host;
  std::uint16_t port = 0;
  bool operator==(const NetworkDestination&) const = default;
};

// A port given alone is served to this machine's own programs only, as gpsd does: the ship's
// network is opened on purpose, with 0.0.0.0:PORT or one of the machine's addresses.
inline constexpr const char* kLoopbackAddress = "127.0.0.1";

// An IPv4 address, or a subnet of them, that a TCP client may connect from.
struct AllowedSubnet {
  std::uint32_t network = 0;  // host order, the bits past the prefix clear
  int prefixLength = 32;
  bool operator==(const AllowedSubnet&) const = default;
};

// "10.0.0.7" or "192.168.1.0/24"; nothing when it is neither.
std::optional<AllowedSubnet> parseSubnet(std::string_view text);
std::string subnetText(const AllowedSubnet& subnet);
// True when the list is empty (no list: anyone may connect) or one of its subnets holds the
// address (host order).
bool allowsAddress(const std::vector<AllowedSubnet>& allow, std::uint32_t address);

// TCP clients served at once unless the file says otherwise: enough for the displays of a
// bridge, few enough that a flood of connections cannot take the descriptors the program
// needs for its log, its settings and its ports.
inline constexpr int kDefaultTcpClients = 16;
inline constexpr int kMostTcpClients = 256;

struct NetworkConfig {
  std::vector<NetworkDestination> udp;
  std::optional<std::uint16_t> tcpPort;
  std::string tcpAddress;  // the one address listened on; empty: every address
  int tcpClients = kDefaultTcpClients;
  std::vector<AllowedSubnet> allow;  // the clients the TCP server takes; empty: any

  bool empty() const { return udp.empty() && !tcpPort; }
  // Adds what `other` names that this one does not.
  void merge(const NetworkConfig& other);
};

// "HOST:PORT" (a port from 1 to 65535); nothing when it is not one.
std::optional<NetworkDestination> parseDestination(std::string_view text);
std::optional<std::uint16_t> parsePort(std::string_view text);

// "PORT" (on the loopback address) or "ADDRESS:PORT" for the TCP server.
struct TcpListen {
  std::string address;
  std::uint16_t port = 0;
};
std::optional<TcpListen> parseTcpListen(std::string_view text);

// One line of the keys every file of network destinations has (udp, tcp, tcp-clients, allow) into
// `config`. Nothing when `key` is none of them; otherwise what is wrong with the value, empty
// when it was taken.
std::optional<std::string> takeDestinationLine(std::string_view key, std::string_view value,
                                               NetworkConfig& config);

struct NetworkFile {
  NetworkConfig config;
  std::vector<std::string> errors;  // "line 3: ..." for each line that could not be used
};
NetworkFile parseNetworkFile(std::string_view text);

// The commented example written when the file is missing.
std::string networkFileTemplate();

// The destinations alone: " UDP 10.0.0.255:10110, 10.0.0.7:10110 and TCP 0.0.0.0:10110", with
// what limits the server: " (this machine only: 0.0.0.0:10110 opens it to the network)" on a
// loopback address, " (clients from 10.0.0.0/24 only)" with an allow list.
std::string describeDestinations(const NetworkConfig& config);

}  // namespace uhm
