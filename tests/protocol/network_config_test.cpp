#include "formats/network_config.h"

#include <gtest/gtest.h>

namespace uhm {
namespace {

TEST(NetworkConfigTest, DestinationsAndPorts) {
  const struct {
    const char* text;
    bool valid;
    const char* host;
    int port;
  } cases[] = {
      {"127.0.0.1:10110", true, "127.0.0.1", 10110},
      {" 192.168.1.255:5000 ", true, "192.168.1.255", 5000},
      {"plotter.local:1", true, "plotter.local", 1},
      {"host:65535", true, "host", 65535},
      {"host:65536", false, "", 0},
      {"host:0", false, "", 0},
      {"host:", false, "", 0},
      {":10110", false, "", 0},
      {"host", false, "", 0},
      {"host:12x", false, "", 0},
      {"two words:10", false, "", 0},
      {"[::1]:10110", true, "::1", 10110},
      {"[fe80::1:2]:1", true, "fe80::1:2", 1},
      {"::1:10110", false, "", 0},  // an IPv6 address needs its brackets
      {"[not an address]:1", false, "", 0},
  };
  for (const auto& c : cases) {
    const auto destination = parseDestination(c.text);
    EXPECT_EQ(destination.has_value(), c.valid) << c.text;
    if (destination) {
      EXPECT_EQ(destination->host, c.host);
      EXPECT_EQ(destination->port, c.port);
    }
  }
}

TEST(NetworkConfigTest, TheFileIsReadLineByLineAndItsMistakesNamed) {
  const NetworkFile file = parseNetworkFile(
      "# where the telegrams go\n"
      "udp = 10.0.0.255:10110\n"
      "udp=127.0.0.1:2000   # the plotter\r\n"
      "\n"
      "tcp = 10110\n"
      "udp = nowhere\n"
      "tcp = 0\n"
      "serial = COM1\n"
      "tcp-clients = 0\n"
      "tcp-clients = 257\n");
  ASSERT_EQ(file.config.udp.size(), 2u);
  EXPECT_EQ(file.config.udp[1], (NetworkDestination{"127.0.0.1", 2000}));
  EXPECT_EQ(file.config.tcpPort, 10110);
  EXPECT_EQ(file.config.tcpAddress, "127.0.0.1");  // a port alone: this machine only
  EXPECT_EQ(file.config.tcpClients, 16);
  EXPECT_EQ(file.errors,
            (std::vector<std::string>{
                "line 6: udp needs HOST:PORT",
                "line 7: tcp needs a port from 1 to 65535 or ADDRESS:PORT",
                "line 8: only udp = HOST:PORT, tcp = PORT, tcp-clients = N and allow = SUBNETS "
                "are understood",
                "line 9: tcp-clients needs a number from 1 to 256",
                "line 10: tcp-clients needs a number from 1 to 256",
            }));
  // The example written for a new installation configures nothing.
  EXPECT_TRUE(parseNetworkFile(networkFileTemplate()).config.empty());
  EXPECT_TRUE(parseNetworkFile(networkFileTemplate()).errors.empty());
}

TEST(NetworkConfigTest, TheServerListensOnOneAddressAndServesAsManyClientsAsAsked) {
  const NetworkFile file = parseNetworkFile("tcp = 127.0.0.1:10110\ntcp-clients = 4\n");
  EXPECT_TRUE(file.errors.empty());
  EXPECT_EQ(file.config.tcpPort, 10110);
  EXPECT_EQ(file.config.tcpAddress, "127.0.0.1");
  EXPECT_EQ(file.config.tcpClients, 4);
  EXPECT_EQ(describeDestinations(file.config),
            " TCP 127.0.0.1:10110 (this machine only: 0.0.0.0:10110 opens it "
            "to the network)");
  // The command line's server is kept whole; the file's client count still counts.
  NetworkConfig commandLine;
  commandLine.tcpPort = 7000;
  commandLine.merge(file.config);
  EXPECT_EQ(commandLine.tcpPort, 7000);
  EXPECT_EQ(commandLine.tcpAddress, "");
  EXPECT_EQ(commandLine.tcpClients, 4);
}

TEST(NetworkConfigTest, AnAllowListNamesTheClientsTheServerTakes) {
  const struct {
    const char* text;
    bool valid;
    const char* shown;  // as the start line writes it back
  } subnets[] = {
      {"10.0.0.7", true, "10.0.0.7"},
      {" 192.168.1.0/24 ", true, "192.168.1.0/24"},
      {"192.168.1.77/24", true, "192.168.1.0/24"},  // the host bits do not count
      {"0.0.0.0/0", true, "0.0.0.0/0"},
      {"10.0.0.7/32", true, "10.0.0.7"},
      {"10.0.0.7/-0", false, ""},  // would open the list to everyone
      {"010.0.0.1", false, ""},    // octal to some readers, decimal to others
      {"10.0.0.256", false, ""},
      {"10.0.0", false, ""},
      {"10.0.0.7.1", false, ""},
      {"10.0.0.7/33", false, ""},
      {"10.0..7", false, ""},
      {"fe80::1", false, ""},
      {"host.local", false, ""},
  };
  for (const auto& c : subnets) {
    const auto subnet = parseSubnet(c.text);
    EXPECT_EQ(subnet.has_value(), c.valid) << c.text;
    if (subnet) {
      EXPECT_EQ(subnetText(*subnet), c.shown) << c.text;
    }
  }

  const NetworkFile file = parseNetworkFile(
      "tcp = 0.0.0.0:10110\nallow = 192.168.1.0/24, 10.0.0.7\nallow = 10.1.0.0/16\n"
      "allow = 10.0.0.7, nowhere\nallow =\nallow = ,10.2.0.0/16,,\n");
  ASSERT_EQ(file.config.allow.size(), 4u);  // stray commas are no entries
  EXPECT_EQ(file.errors, (std::vector<std::string>{
                             "line 4: allow needs IPv4 addresses or subnets (10.0.0.7, "
                             "192.168.1.0/24), not 'nowhere'",
                             "line 5: allow needs IPv4 addresses or subnets (10.0.0.7, "
                             "192.168.1.0/24)",
                         }));
  const auto address = [](const char* text) { return parseSubnet(text)->network; };
  EXPECT_TRUE(allowsAddress(file.config.allow, address("192.168.1.200")));
  EXPECT_TRUE(allowsAddress(file.config.allow, address("10.0.0.7")));
  EXPECT_TRUE(allowsAddress(file.config.allow, address("10.1.255.1")));
  EXPECT_FALSE(allowsAddress(file.config.allow, address("10.0.0.8")));
  EXPECT_FALSE(allowsAddress(file.config.allow, address("192.168.2.1")));
  EXPECT_TRUE(allowsAddress({}, address("8.8.8.8")));  // no list: anyone
  EXPECT_EQ(describeDestinations(file.config),
            " TCP 0.0.0.0:10110 (clients from 192.168.1.0/24, 10.0.0.7, "
            "10.1.0.0/16, 10.2.0.0/16 only)");
}

TEST(NetworkConfigTest, TheCommandLineComesFirstAndTheFileAddsToIt) {
  NetworkConfig config;
  config.udp = {{"a", 1}};
  config.tcpPort = 7000;
  NetworkConfig file;
  file.udp = {{"a", 1}, {"b", 2}};
  file.tcpPort = 8000;
  config.merge(file);
  EXPECT_EQ(config.udp, (std::vector<NetworkDestination>{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(config.tcpPort, 7000);
  EXPECT_EQ(describeDestinations(config), " UDP a:1, b:2 and TCP port 7000");
  NetworkConfig tcpOnly;
  tcpOnly.tcpPort = 10110;
  EXPECT_EQ(describeDestinations(tcpOnly), " TCP port 10110");
}

}  // namespace
}  // namespace uhm
