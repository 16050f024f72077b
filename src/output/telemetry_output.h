// The fleet telemetry: configured from the command line and Configs/mqtt.cfg, started with the
// program and stopped at its end; a state at the chosen rate on the display tick, an event for
// each status line that is news beyond this screen, and the connection's changes in the status
// list.
#pragma once

#include <string_view>

#include "core/app.h"
#include "protocol/telemetry_messages.h"

namespace uhm {

// Reads Configs/mqtt.cfg (written with commented examples when missing) under the command
// line's broker and name; each line it cannot use gets a status line.
void loadTelemetryConfig(App& app);
// True when a broker is configured and the publisher now runs (a status line says where to).
bool startTelemetry(App& app);
void stopTelemetry(App& app);
// On the display tick: each status line that is news since the last tick, the state when one
// is due, and what the connection has to tell.
void telemetryTick(App& app);

// The state as the telemetry tells it: values only while frames flow, and only those the
// sensor gives.
TelemetryState telemetryStateOf(const App& app);

}  // namespace uhm
