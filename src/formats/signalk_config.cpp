#include "formats/signalk_config.h"

#include "formats/key_value_lines.h"

namespace uhm {

// UDP targets add up, while a second TCP one replaces the first. On false, `targets` is unchanged.
bool addSignalKTarget(std::string_view text, NetworkConfig& targets) {
  text = trimBlanks(text);
  if (text.starts_with("udp://")) {
    const auto destination = parseDestination(text.substr(6));
    if (!destination) return false;
    targets.udp.push_back(*destination);
    return true;
  }
  if (text.starts_with("tcp://")) {
    const auto listen = parseTcpListen(text.substr(6));
    if (!listen) return false;
    targets.tcpPort = listen->port;
    targets.tcpAddress = listen->address;
    return true;
  }
  return false;
}

SignalKFile parseSignalKFile(std::string_view text) {
  SignalKFile file;
  SignalKConfig& config = file.config;
  forEachKeyValue(text, [&](std::string_view key, std::string_view value, int number) {
    const auto problem = [&](const std::string& what) {
      file.errors.push_back("line " + std::to_string(number) + ": " + what);
    };
    const auto rate = [&](int& into) {
      if (const auto perSecond = wholeNumber(value, 1, kMostSignalKRate)) {
        into = *perSecond;
      } else {
        problem(std::string(key) + " needs deltas a second from 1 to " +
                std::to_string(kMostSignalKRate));
      }
    };
    if (const auto destination = takeDestinationLine(key, value, config.network)) {
      if (!destination->empty()) problem(*destination);
    } else if (key == "attitude-rate") {
      rate(config.attitudeRate);
    } else if (key == "slow-rate") {
      rate(config.slowRate);
    } else {
      problem("only udp, tcp, tcp-clients, allow, attitude-rate and slow-rate are understood");
    }
  });
  return file;
}

// The targets are replaced as a set: a UDP target alone on the command line also drops the file's
// TCP port. The file's tcp-clients stays, since a command line target cannot give one.
void applySignalKTargets(SignalKConfig& config, const NetworkConfig& commandLineTargets) {
  if (commandLineTargets.empty()) return;
  config.network.udp = commandLineTargets.udp;
  config.network.tcpPort = commandLineTargets.tcpPort;
  config.network.tcpAddress = commandLineTargets.tcpAddress;
}

std::string signalKFileTemplate() {
  return "# Where uhmnav sends the sensor's state as Signal K deltas: heading, attitude, rate of\n"
         "# turn, heave, temperature and the alarms, for a Signal K server to take in.\n"
         "#\n"
         "# udp = HOST:PORT       a server's Signal K UDP input; one line per server\n"
         "# tcp = PORT            a port the server's Signal K TCP input connects to, for a\n"
         "#                       server on this machine only\n"
         "# tcp = 0.0.0.0:PORT    the same on every address (or ADDRESS:PORT for one)\n"
         "# tcp-clients = N       servers served at once (4 when not given)\n"
         "# allow = SUBNETS       the only servers taken, IPv4 addresses or subnets separated\n"
         "#                       by commas (any when not given)\n"
         "# attitude-rate = N     deltas a second of heading, attitude, rate of turn and heave,\n"
         "#                       1 to 20 (10 when not given)\n"
         "# slow-rate = N         deltas a second of temperature and heading reference, 1 to 20\n"
         "#                       (1 when not given)\n"
         "#\n"
         "# udp = 127.0.0.1:4123\n"
         "# tcp = 127.0.0.1:8380   (not 8375: a Signal K server listens there itself)\n";
}

std::string describeSignalK(const SignalKConfig& config) {
  return " Signal K: deltas " + std::to_string(config.attitudeRate) + " a second to" +
         describeDestinations(config.network);
}

}  // namespace uhm
