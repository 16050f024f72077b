// The telegrams on the network: configured from the command line and Configs/network.cfg,
// started and stopped with the output (Enable / Disable, Auto Start), and sent with every
// telegram the serial output port gets.
#pragma once

#include "core/app.h"

namespace uhm {

// Reads Configs/network.cfg (written with commented examples when missing) into the
// configuration the command line began; each line it cannot use gets a status line.
void loadNetworkConfig(App& app);
// True when the network is configured and now running (a status line says what goes where:
// " Telegrams NMEA $HEHDT at 10 Hz to UDP 10.0.0.255:10110").
bool startNetworkOutput(App& app);
// "NMEA $HEHDT at 10 Hz": the format and rate of the settings.
std::string describeTelegrams(const NavSettings& settings);
// " Telegrams NMEA $HEHDT at 10 Hz to UDP 10.0.0.255:10110": what the network output sends.
std::string describeNetworkTelegrams(const NavSettings& settings, const NetworkConfig& network);
void stopNetworkOutput(App& app);
void sendToNetwork(App& app, const std::string& telegram);
// The network's news (clients refused or dropped) as status lines.
void sayNetworkNews(App& app);

}  // namespace uhm
