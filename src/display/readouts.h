// The glyph-digit readouts of the main window and its clock. Every readout is five
// characters with the point fourth; the small ones remember what they show and redraw only
// the cells that change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/app.h"

namespace uhm {

// signMode 0: magnitude only, 1: minus sign only, 2: explicit plus or minus (other values give
// five blanks); zeroFill 1: leading zeros, 0: leading blanks.
std::string formatReadout(std::int32_t signMode, std::int32_t zeroFill, float value);

// Colour indices 1-7 of the digit glyphs; any other value draws in 6 (light grey).
void drawSmallReadout(App& app, int canvas, std::int32_t colour, std::int32_t signMode,
                      std::int32_t zeroFill, float value, std::int32_t force);
void drawBigReadout(App& app, int canvas, std::int32_t colour, std::int32_t signMode,
                    std::int32_t zeroFill, float value);
void drawClock(App& app, int canvasId, std::int32_t colour, std::string_view timeText);
// The main window's clock at the current time.
void drawPanelClock(App& app);

// Colour of the heading digits for a heading state.
std::int32_t headingColour(std::int32_t headingState);

void drawHeadingReadouts(App& app, std::int32_t force);
void drawPitchReadout(App& app, std::int32_t force);
void drawRollReadout(App& app, std::int32_t force);
void drawHeaveReadout(App& app, std::int32_t force);
void drawTemperatureReadout(App& app, std::int32_t force);

}  // namespace uhm
