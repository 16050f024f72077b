/*
 * Checks how text becomes a telemetry configuration: a broker's address, an installation's name, a
 * whole settings file, and then command-line values laid over it. The parsers get their text
 * straight from the test. A parsed file yields both a config and a list of errors, and
 * applyOverrides then changes that config in place. Error messages are compared word for word, so
 * rewording one means changing it here too.
 */
#include "formats/telemetry_config.h"

#include <gtest/gtest.h>

namespace uhm {
namespace {

// Port 0 in a valid result means that the text named no port. That is why "host:0" has to be
// refused: accepted, it would look the same as "host". 65536 is one past the largest port.
TEST(TelemetryConfigTest, BrokerAddresses) {
  const struct {
    const char* text;
    bool valid;
    const char* host;
    int port;
  } cases[] = {
      {"broker.fleet.example", true, "broker.fleet.example", 0},
      {" 10.0.0.5:1883 ", true, "10.0.0.5", 1883},
      {"[::1]:8883", true, "::1", 8883},
      {"[fd00::5]", true, "fd00::5", 0},
      {"fd00::5", true, "fd00::5", 0},  // no brackets: all of it is the address
      {"host:65536", false, "", 0},
      {"host:0", false, "", 0},
      {"host:", false, "", 0},
      {":1883", false, "", 0},
      {"", false, "", 0},
      {"two words", false, "", 0},
      {"[::1", false, "", 0},
      {"[::1]x", false, "", 0},
      {"host\x01", false, "", 0},
  };
  for (const auto& c : cases) {
    const auto address = parseBrokerAddress(c.text);
    EXPECT_EQ(address.has_value(), c.valid) << c.text;
    // Host and port are compared only when there is a value, so a wrong refusal gives one failure
    // and not a read of an empty optional.
    if (address) {
      EXPECT_EQ(address->host, c.host) << c.text;
      EXPECT_EQ(address->port, c.port) << c.text;
    }
  }
}

TEST(TelemetryConfigTest, InstallationNamesAreOneSafeTopicLevel) {
  EXPECT_TRUE(isInstallationName("rov-spread_2.north"));
  EXPECT_TRUE(isInstallationName(std::string(64, 'a')));
  // In MQTT a slash separates topic levels and '#' and '+' are wildcards, so a name holding them
  // would change which topic is meant.
  for (const char* name : {"", "a/b", "fleet/#", "+", "two words", "ü"}) {
    EXPECT_FALSE(isInstallationName(name)) << name;
  }
  EXPECT_FALSE(isInstallationName(std::string(65, 'a')));
  EXPECT_EQ(installationNameFromHost("bridge-pc.local"), "bridge-pc.local");
  // Each unusable character becomes one hyphen: the space and the '#' before the 2 give two.
  EXPECT_EQ(installationNameFromHost("ROV spread #2"), "ROV-spread--2");
  EXPECT_EQ(installationNameFromHost(""), "uhmnav");
  // Replacing alone would give "---", so a host name with nothing usable must fall back to the
  // default name.
  EXPECT_EQ(installationNameFromHost("///"), "uhmnav");
  EXPECT_EQ(installationNameFromHost(std::string(80, 'h')).size(), 64u);
}

TEST(TelemetryConfigTest, TheFileIsReadLineByLineAndItsMistakesNamed) {
  // Good lines come first and bad ones after, so the checks below also prove that a refused line
  // leaves the earlier value: 21 does not replace the rate of 20, nor 4 the keepalive of 30. The
  // "\r\n" line must lose its carriage return.
  const TelemetryFile file = parseTelemetryFile(
      "# the fleet's broker\n"
      "broker = mqtt.fleet.example\n"
      "name = rov-2\n"
      "user = uhmnav\r\n"
      "password-file = /etc/uhmnav/mqtt.password\n"
      "tls = on\n"
      "ca-file = /etc/uhmnav/fleet-ca.pem\n"
      "rate-hz = 20\n"
      "keepalive-s = 30\n"
      "rate-hz = 21\n"
      "keepalive-s = 4\n"
      "name = a/b\n"
      "port = 99999\n"
      "tls = maybe\n"
      "password = secret\n"
      "broker =\n");
  const TelemetryConfig& config = file.config;
  EXPECT_TRUE(config.enabled());
  EXPECT_EQ(config.host, "mqtt.fleet.example");
  // Port 99999 was refused, so no port is set and "tls = on" decides the default.
  EXPECT_EQ(config.brokerPort(), kMqttTlsPort);
  EXPECT_EQ(config.name, "rov-2");
  EXPECT_EQ(config.user, "uhmnav");
  EXPECT_EQ(config.passwordFile, "/etc/uhmnav/mqtt.password");
  EXPECT_TRUE(config.tls);
  EXPECT_EQ(config.caFile, "/etc/uhmnav/fleet-ca.pem");
  EXPECT_EQ(config.statesPerSecond, 20);
  EXPECT_EQ(config.keepAliveSeconds, 30);
  EXPECT_EQ(file.errors,
            (std::vector<std::string>{
                "line 10: rate-hz needs states a second from 1 to 20",
                "line 11: keepalive-s needs seconds from 5 to 65535",
                "line 12: name needs 1 to 64 letters, digits, '-', '_' or '.'",
                "line 13: port needs a number from 1 to 65535",
                "line 14: tls needs on or off",
                "line 15: only broker, port, name, user, password-file, tls, ca-file, rate-hz and "
                "keepalive-s are understood",
                "line 16: broker needs a host name or address (HOST or HOST:PORT)",
            }));
}

TEST(TelemetryConfigTest, TheTemplateEnablesNothingAndTheDefaultsAreAnOperatorsChoice) {
  const TelemetryFile file = parseTelemetryFile(telemetryFileTemplate());
  EXPECT_TRUE(file.errors.empty());
  EXPECT_FALSE(file.config.enabled());
  EXPECT_EQ(file.config.statesPerSecond, 1);
  EXPECT_EQ(file.config.keepAliveSeconds, 10);
  EXPECT_EQ(file.config.brokerPort(), kMqttPort);
}

TEST(TelemetryConfigTest, TheCommandLineNamesTheBrokerAndTheInstallationOverTheFile) {
  TelemetryConfig config = parseTelemetryFile("broker = a.example:2000\nname = from-file\n").config;
  // The empty name, like port 0, means "not given" and leaves the file's value.
  applyOverrides(config, {BrokerAddress{"b.example", 0}, ""});
  EXPECT_EQ(config.host, "b.example");
  EXPECT_EQ(config.brokerPort(), 2000);  // the file's port stays when the line gives none
  EXPECT_EQ(config.name, "from-file");
  applyOverrides(config, {BrokerAddress{"c.example", 1884}, "from-line"});
  EXPECT_EQ(config.brokerPort(), 1884);
  EXPECT_EQ(config.name, "from-line");
  EXPECT_EQ(brokerText("10.0.0.5", 1883), "10.0.0.5:1883");
  // An IPv6 address needs brackets, or its last group and the port could not be told apart.
  EXPECT_EQ(brokerText("fd00::5", 8883), "[fd00::5]:8883");
  const TelemetryTopics topics = telemetryTopics("rov-2");
  EXPECT_EQ(topics.state, "uhmnav/rov-2/state");
  EXPECT_EQ(topics.status, "uhmnav/rov-2/status");
  EXPECT_EQ(topics.event, "uhmnav/rov-2/event");
}

}  // namespace
}  // namespace uhm
