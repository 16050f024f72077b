// The Serial Ports form, opened from System Setup: the serial devices the system has and the
// COM number each port opens, a device assigned to a COM number in the port map, and the
// search for the sensor with what it found applied in one click.
#pragma once

#include <span>

#include "core/app.h"

namespace uhm {

std::span<const ControlSpec> portsFormControls();
void designPortsForm(App& app);
void portsFormEvent(App& app, int controlId, EventKind event, int value);
// On the display tick: the search listens on, and what it finds is shown.
void refreshPortsForm(App& app);
// The search stopped and the sensor port given back.
void portsFormClosed(App& app);

}  // namespace uhm
