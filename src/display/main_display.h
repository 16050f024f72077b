// Which heading the panel shows: the heading-source buttons, the status-row texts, the heading
// state that colours the digits and raises the flags, and the slaving button's caption.
#pragma once

#include <cstdint>

#include "core/app.h"

namespace uhm {

void updateMainDisplay(App& app);
// Draws the lamps and status rows of the panel that changed since they were last drawn.
void drawPanelLamps(App& app);
// The packet counter label: good frames and frames that failed their CRC since start.
void showPacketCounts(App& app);

}  // namespace uhm
