// What a COM number of the port map opens: a local serial device, or a port of a serial
// device server on the network ("tcp://HOST:PORT" raw, "rfc2217://HOST:PORT" with the telnet
// com-port control), or NMEA sentences heard on a UDP port ("udp://:PORT", "udp://ADDRESS:PORT").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace uhm {

enum class PortKind { Device, RawTcp, Rfc2217, UdpListen };

struct PortAddress {
  PortKind kind = PortKind::Device;
  std::string device;  // a local device's path
  std::string host;    // a server's host name or address; UDP: the address listened on, or ""
  std::uint16_t port = 0;

  bool isNetwork() const { return kind != PortKind::Device; }
};

// The address a port map's value names, or why it names none ("unknown scheme 'ftp://'",
// "a host name has no blanks", "port 70000 is not 1 to 65535", ...).
struct PortAddressParse {
  std::optional<PortAddress> address;
  std::string problem;
};
PortAddressParse parsePortAddress(std::string_view text);

// The address written back as the port map holds it ("rfc2217://10.1.1.5:4001").
std::string portAddressText(const PortAddress& address);

}  // namespace uhm
