#include "formats/signalk_config.h"

#include <gtest/gtest.h>

namespace uhm {
namespace {

TEST(SignalKConfigTest, TargetsNameTheirWayIn) {
  const struct {
    const char* text;
    bool valid;
    const char* udp;  // "HOST:PORT" added, or empty
    int tcpPort;      // 0: none
    const char* tcpAddress;
  } cases[] = {
      {"udp://127.0.0.1:4123", true, "127.0.0.1:4123", 0, ""},
      {"udp://signalk.local:4123", true, "signalk.local:4123", 0, ""},
      {"tcp://8380", true, "", 8380, "127.0.0.1"},  // a port alone: this machine only
      {"tcp://0.0.0.0:8380", true, "", 8380, "0.0.0.0"},
      {"tcp://localhost:8380", true, "", 8380, "127.0.0.1"},  // a name a server cannot bind
      {"tcp://127.0.0.1:8375", true, "", 8375, "127.0.0.1"},
      {"udp://host", false, "", 0, ""},
      {"udp://host:0", false, "", 0, ""},
      {"tcp://", false, "", 0, ""},
      {"tcp://70000", false, "", 0, ""},
      {"http://host:3000", false, "", 0, ""},
      {"host:4123", false, "", 0, ""},
      {"", false, "", 0, ""},
  };
  for (const auto& c : cases) {
    NetworkConfig targets;
    EXPECT_EQ(addSignalKTarget(c.text, targets), c.valid) << c.text;
    const std::string udp = targets.udp.empty()
                                ? std::string()
                                : targets.udp[0].host + ":" + std::to_string(targets.udp[0].port);
    EXPECT_EQ(udp, c.udp) << c.text;
    EXPECT_EQ(targets.tcpPort.value_or(0), c.tcpPort) << c.text;
    EXPECT_EQ(targets.tcpAddress, c.tcpAddress) << c.text;
  }
}

TEST(SignalKConfigTest, TheFileIsReadLineByLineAndItsMistakesNamed) {
  const SignalKFile file = parseSignalKFile(
      "# the boat's server\n"
      "udp = 10.0.0.5:4123\n"
      "udp = signalk.local:4123\n"
      "tcp = 127.0.0.1:8375\n"
      "tcp-clients = 2\n"
      "attitude-rate = 20\n"
      "slow-rate = 2\n"
      "attitude-rate = 21\n"
      "slow-rate = 0\n"
      "tcp-clients = 0\n"
      "udp = nowhere\n"
      "rate = 5\n");
  const SignalKConfig& config = file.config;
  ASSERT_EQ(config.network.udp.size(), 2u);
  EXPECT_EQ(config.network.udp[1].host, "signalk.local");
  EXPECT_EQ(config.network.tcpPort.value_or(0), 8375);
  EXPECT_EQ(config.network.tcpAddress, "127.0.0.1");
  EXPECT_EQ(config.network.tcpClients, 2);
  EXPECT_EQ(config.attitudeRate, 20);  // the bad lines change nothing
  EXPECT_EQ(config.slowRate, 2);
  EXPECT_EQ(
      file.errors,
      (std::vector<std::string>{
          "line 8: attitude-rate needs deltas a second from 1 to 20",
          "line 9: slow-rate needs deltas a second from 1 to 20",
          "line 10: tcp-clients needs a number from 1 to 256",
          "line 11: udp needs HOST:PORT",
          "line 12: only udp, tcp, tcp-clients, allow, attitude-rate and slow-rate are understood",
      }));
}

TEST(SignalKConfigTest, TheExampleIsQuietAndTheCommandLineReplacesTheFilesTargets) {
  const SignalKFile example = parseSignalKFile(signalKFileTemplate());
  EXPECT_TRUE(example.errors.empty());
  EXPECT_FALSE(example.config.enabled());  // every example line commented out
  EXPECT_EQ(example.config.network.tcpClients, kDefaultSignalKClients);
  EXPECT_EQ(example.config.attitudeRate, 10);
  EXPECT_EQ(example.config.slowRate, 1);

  SignalKConfig config = parseSignalKFile("udp = 10.0.0.5:4123\nattitude-rate = 5\n").config;
  applySignalKTargets(config, NetworkConfig{});  // none given: the file's stand
  EXPECT_EQ(describeSignalK(config), " Signal K: deltas 5 a second to UDP 10.0.0.5:4123");
  NetworkConfig commandLine;
  ASSERT_TRUE(addSignalKTarget("tcp://8380", commandLine));
  applySignalKTargets(config, commandLine);
  EXPECT_EQ(describeSignalK(config),
            " Signal K: deltas 5 a second to TCP 127.0.0.1:8380 (this machine only: "
            "0.0.0.0:8380 opens it to the network)");
}

}  // namespace
}  // namespace uhm
