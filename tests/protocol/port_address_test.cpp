#include "formats/port_address.h"

#include <gtest/gtest.h>

#include <string>

namespace uhm {
namespace {

// One input with its expected outcome. When problem is not empty the parse must give no address,
// and kind, host and port are not looked at.
struct AddressCase {
  const char* text;
  PortKind kind;
  const char* host;
  int port;
  const char* problem;  // "" for an address
};

TEST(PortAddressTest, ReadsDevicesAndNetworkPortsAndSaysWhatIsWrong) {
  const AddressCase cases[] = {
      {"/dev/ttyUSB0", PortKind::Device, "", 0, ""},
      {"tcp://10.1.1.5:4001", PortKind::RawTcp, "10.1.1.5", 4001, ""},
      {"TCP://moxa-2.ship:4001", PortKind::RawTcp, "moxa-2.ship", 4001, ""},
      {"rfc2217://[fe80::1]:2217", PortKind::Rfc2217, "fe80::1", 2217, ""},
      {"udp://:10110", PortKind::UdpListen, "", 10110, ""},
      {"udp://192.168.1.20:10110", PortKind::UdpListen, "192.168.1.20", 10110, ""},
      {"", PortKind::Device, "", 0, "no device named"},
      {"ser://x:1", PortKind::Device, "", 0,
       "unknown scheme 'ser://': use tcp://, rfc2217:// or udp://"},
      {"tcp://10.1.1.5", PortKind::Device, "", 0, "needs HOST:PORT"},
      {"tcp://:4001", PortKind::Device, "", 0, "needs a host before :PORT"},
      {"udp://10110", PortKind::Device, "", 0, "needs :PORT (udp://:10110)"},
      {"tcp://my host:4001", PortKind::Device, "", 0, "a host name has no blanks"},
      {"tcp://host;rm:4001", PortKind::Device, "", 0, "'host;rm' is not a host name or address"},
      {"tcp://host:0", PortKind::Device, "", 0, "port 0 is not 1 to 65535"},
      {"tcp://host:65536", PortKind::Device, "", 0, "port 65536 is not 1 to 65535"},
      {"tcp://host:40x1", PortKind::Device, "", 0, "'40x1' is not a port number"},
      {"tcp://host:", PortKind::Device, "", 0, "'' is not a port number"},
      {"tcp://host:99999999999999", PortKind::Device, "", 0,
       "'99999999999999' is not a port number"},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.text);
    const PortAddressParse parse = parsePortAddress(c.text);
    EXPECT_EQ(parse.problem, c.problem);
    if (*c.problem != '\0') {
      EXPECT_FALSE(parse.address);
      continue;
    }
    ASSERT_TRUE(parse.address);
    EXPECT_EQ(parse.address->kind, c.kind);
    EXPECT_EQ(parse.address->host, c.host);
    EXPECT_EQ(parse.address->port, c.port);
    if (c.kind == PortKind::Device) {
      EXPECT_EQ(parse.address->device, c.text);
    }
  }
  EXPECT_EQ(portAddressText(*parsePortAddress("RFC2217://10.1.1.5:4002").address),
            "rfc2217://10.1.1.5:4002");
}

}  // namespace
}  // namespace uhm
