// The picture instruments of the main window: heading dial with turns and flags, pitch, roll
// and heave. Each draws only when its picture changes unless forced.
#pragma once

#include <cstdint>

#include "core/app.h"
#include "display/readouts.h"

namespace uhm {

// The start-up drawing of every instrument and readout.
void drawInitialInstruments(App& app);

void drawHeadingDial(App& app, Redraw redraw);
void drawPitch(App& app, Redraw redraw);
void drawRoll(App& app, Redraw redraw);
void drawHeaveBar(App& app, float value, Redraw redraw);
void showHsiFlag(App& app);
void showFreeFlag(App& app);
// The flag the heading state calls for: H for no or a relative heading, F for a free gyro
// (never over an H already shown).
void showHeadingStateFlag(App& app);
void resetTurns(App& app);

}  // namespace uhm
