// The Signal K output: configured from Configs/signalk.cfg and the command line, started with
// the program and stopped at its end. On the display tick, once a device is known under its
// source: the attitude and the motion at the attitude rate, the slow values at the slow rate,
// each alarm as a notification when it changes, and each new reader greeted with the paths'
// meta and the alarms as they stand. A source that changes (the serial number came, another
// device) takes back what the old one gave.
#pragma once

#include <string>

#include "core/app.h"
#include "protocol/signalk_deltas.h"

namespace uhm {

// Reads Configs/signalk.cfg (written with commented examples when missing) under the command
// line's targets; each line it cannot use gets a status line.
void loadSignalKConfig(App& app);
// True when targets are configured and the output now runs (a status line says where to).
bool startSignalK(App& app);
// Takes back every value given (null) and clears the notifications: with the program gone,
// nobody watches the sensor.
void stopSignalK(App& app);
void signalKTick(App& app);

// The state as Signal K is told it: values only while frames flow, and only those the sensor
// gives; `source` holds the $source the device goes under as it is now known.
SignalKReading signalKReadingOf(const App& app, std::string& source);

}  // namespace uhm
