// Correction tables between the PC and the uHM's RAM and flash.
#pragma once

#include "core/app.h"

namespace uhm {

// Takes a received table record (already in lutFrame, its CRC good) into the RAM or flash
// copy when it says it is valid.
void receiveLookUpTable(App& app);

// The PC buffer to the uHM's RAM, which applies it at once; nothing when the buffer is empty.
void sendPcLut(App& app);

// The copy of the uHM's RAM table into the PC buffer; nothing when the copy is empty.
void copyRamLutToPc(App& app);

}  // namespace uhm
