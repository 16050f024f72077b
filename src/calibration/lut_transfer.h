// Correction tables between the PC and the uHM's RAM and flash.
#pragma once

#include "core/app.h"

namespace uhm {

// Takes a received 0xA7 table frame (already in lutFrame) into the RAM or flash copy.
void receiveLookUpTable(App& app);

}  // namespace uhm
