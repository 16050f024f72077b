// Heading telegrams on the output port.
#pragma once

#include "core/app.h"

namespace uhm {

// Opens the output port at start-up when the settings ask for it.
void autoStartOutput(App& app);
// Builds and sends one telegram in the chosen format.
void transmitTelegram(App& app);

}  // namespace uhm
