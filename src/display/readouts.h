// The glyph-digit readouts of the main window and its clock. Every readout is five
// characters with the point fourth; the small ones remember what they show and redraw only
// the cells that change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/app.h"

namespace uhm {

// The colours the digit glyphs are drawn in (the picture set's colour index).
enum class GlyphColour : std::int32_t {
  PaleBlue = 1,
  Green = 2,
  Amber = 3,
  PaleViolet = 4,
  Red = 5,
  LightGrey = 6,
  Yellow = 7,
};
// What a readout shows of the sign: the magnitude only, a minus only, or a plus or a minus.
enum class SignStyle { Magnitude, MinusOnly, Explicit };
// What stands before the digits: blanks or leading zeros.
enum class Fill { Blanks, Zeros };
// Draw on change only, or draw again now whatever is shown.
enum class Redraw { OnChange, Forced };

constexpr Redraw redrawFor(bool forced) {
  return forced ? Redraw::Forced : Redraw::OnChange;
}

std::string formatReadout(SignStyle sign, Fill fill, float value);

void drawSmallReadout(App& app, int canvas, GlyphColour colour, SignStyle sign, Fill fill,
                      float value, Redraw redraw);
void drawBigReadout(App& app, int canvas, GlyphColour colour, SignStyle sign, Fill fill,
                    float value);
void drawClock(App& app, int canvasId, GlyphColour colour, std::string_view timeText);
// The main window's clock at the current time.
void drawPanelClock(App& app);

// Colour of the heading digits for a heading state.
GlyphColour headingColour(HeadingState state);

void drawHeadingReadouts(App& app, Redraw redraw);
void drawPitchReadout(App& app, Redraw redraw);
void drawRollReadout(App& app, Redraw redraw);
void drawHeaveReadout(App& app, Redraw redraw);
void drawTemperatureReadout(App& app, Redraw redraw);

}  // namespace uhm
