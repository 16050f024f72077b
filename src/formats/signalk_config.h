// The Signal K output: where the deltas go and how often, given on the command line
// (--signalk udp://HOST:PORT or tcp://[ADDRESS:]PORT, for one run) and in the text file
// Configs/signalk.cfg:
//
//   udp = HOST:PORT          a server's Signal K UDP input (one line each; a name is looked up
//                            in the background, again until it answers)
//   tcp = [ADDRESS:]PORT     a port a server's Signal K TCP input connects to (a port
//                            alone: this machine only)
//   tcp-clients = 4          servers served at once
//   allow = SUBNETS          the only servers taken (none: any)
//   attitude-rate = 10       deltas a second of heading, attitude, rate of turn and heave
//   slow-rate = 1            deltas a second of temperature and heading reference
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/network_config.h"

namespace uhm {

// A server or two reads us: a few clients are plenty, and a flood can take no more.
inline constexpr int kDefaultSignalKClients = 4;
inline constexpr int kDefaultSignalKAttitudeRate = 10;
inline constexpr int kDefaultSignalKSlowRate = 1;
// The display tick's own rate: more would repeat the same frame.
inline constexpr int kMostSignalKRate = 20;

inline NetworkConfig signalKNetworkDefaults() {
  NetworkConfig network;
  network.tcpClients = kDefaultSignalKClients;
  return network;
}

struct SignalKConfig {
  NetworkConfig network = signalKNetworkDefaults();
  int attitudeRate = kDefaultSignalKAttitudeRate;
  int slowRate = kDefaultSignalKSlowRate;

  bool enabled() const { return !network.empty(); }
};

// Adds "udp://HOST:PORT" or "tcp://[ADDRESS:]PORT" to `targets`; false when it is neither.
bool addSignalKTarget(std::string_view text, NetworkConfig& targets);

struct SignalKFile {
  SignalKConfig config;
  std::vector<std::string> errors;  // "line 3: ..." for each line that could not be used
};
SignalKFile parseSignalKFile(std::string_view text);

// The command line's targets, when it gives any, in place of the file's.
void applySignalKTargets(SignalKConfig& config, const NetworkConfig& commandLineTargets);

// The commented example written when the file is missing.
std::string signalKFileTemplate();

// " Signal K: deltas 10 a second to UDP 10.0.0.5:4123 and TCP 0.0.0.0:8380" and the like.
std::string describeSignalK(const SignalKConfig& config);

}  // namespace uhm
