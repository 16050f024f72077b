// The glyph-digit readouts of the main window and its clock.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/app.h"

namespace uhm {

void drawClock(App& app, int canvasId, std::int32_t colour, std::string_view timeText);
void drawHeadingReadouts(App& app, std::int32_t force);
void drawPitchReadout(App& app, std::int32_t force);
void drawRollReadout(App& app, std::int32_t force);
void drawHeaveReadout(App& app, std::int32_t force);
void drawTemperatureReadout(App& app, std::int32_t force);

}  // namespace uhm
