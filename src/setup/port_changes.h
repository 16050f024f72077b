// The System Setup form's port changes: each applied to the port at once and saved at once,
// as the settings file must keep naming the ports in use, and reported in the status list.
#pragma once

#include "core/app.h"

namespace uhm {

// A rate index outside the table, or the one in use, changes nothing. A closed port only
// takes the new rate into the settings.
void setSensorBaud(App& app, int index);
// Switches the sensor link to another port after the user confirms it.
void changeSensorPort(App& app, int newPort);

void setOutputBaud(App& app, int index);
// A format applied to an open port is saved at once; with the port closed it waits for Save.
void setOutputLineFormat(App& app, int index);
void changeOutputPort(App& app, int newPort);

}  // namespace uhm
