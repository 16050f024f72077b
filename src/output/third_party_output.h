// Heading telegrams on the output port, at the chosen rate and in the chosen format.
#pragma once

#include <string>

#include "core/app.h"

namespace uhm {

// Every display tick: counts the divider while the output is active and sends on the tick
// that reaches it.
void outputTick(App& app);
// Builds the telegram of the chosen format, sends it, and shows it on the setup form; returns
// what was sent.
std::string transmitTelegram(App& app);

// " Telegrams NMEA $HEHDT at 10 Hz to COM3 (9600, N, 8, 1)": what the serial output sends.
std::string describeSerialTelegrams(const NavSettings& settings);

// "Enable": starts the output, opening the port unless it is open.
void enableOutput(App& app);
// "Disable": closes the port and stops the output.
void disableOutput(App& app);
// After the output port was changed: the output goes on where it still can (a port that did
// not open takes no telegrams; the network may), and the lights and live box say so.
void followOutputPort(App& app);
// Start-up: opens the output port when the settings ask for it.
void autoStartOutput(App& app);
// Start-up with telegram destinations on the command line and no Auto Start: the network
// output alone, the serial port left closed.
void startNetworkTelegrams(App& app);

}  // namespace uhm
