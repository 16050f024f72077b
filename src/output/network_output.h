// The telegrams on the network: configured from the command line and Configs/network.cfg,
// started and stopped with the output (Enable / Disable, Auto Start), and sent with every
// telegram the serial output port gets.
#pragma once

#include "core/app.h"

namespace uhm {

// Reads Configs/network.cfg (written with commented examples when missing) into the
// configuration the command line began; each line it cannot use gets a status line.
void loadNetworkConfig(App& app);
// True when the network is configured and now running (a status line says where to).
bool startNetworkOutput(App& app);
void stopNetworkOutput(App& app);
void sendToNetwork(App& app, const std::string& telegram);
// The network's news (clients refused or dropped) as status lines.
void sayNetworkNews(App& app);

}  // namespace uhm
