// Commands to the devices: one 14-byte frame built from a command number over the shared
// template in NavState. Nothing is acknowledged; the effect shows in later data packets.
#pragma once

#include "core/app.h"
#include "protocol/command_numbers.h"

namespace uhm {

// Builds and sends the command frame; a number the devices do not know sends nothing.
void sendCommand(App& app, Command number);

// True for every number sendCommand builds a frame for.
bool isKnownCommand(int number);

}  // namespace uhm
