// The colours of a display palette: every colour the program shows goes through here once,
// where a picture is decoded or a widget is given its colours, never per tick.
#pragma once

#include <cstdint>

#include "formats/display_preferences.h"
#include "platform/kit.h"

namespace uhm {

// The brightest a night colour gets: a quarter of full brightness.
inline constexpr std::uint32_t kNightRedCeiling = 64;

// 0xRRGGBB as the palette shows it. Dusk halves each channel; night turns the colour's
// brightness into a shade of red up to the ceiling, with no green or blue at all. The shaped
// windows' key colour stays itself: it marks what lies outside a window, and is never seen.
constexpr std::uint32_t mapColour(DisplayPalette palette, std::uint32_t rgb) {
  if (palette == DisplayPalette::Day || (rgb & 0xFFFFFFu) == kShapeKeyColour) return rgb;
  const std::uint32_t red = (rgb >> 16) & 0xFFu;
  const std::uint32_t green = (rgb >> 8) & 0xFFu;
  const std::uint32_t blue = rgb & 0xFFu;
  const std::uint32_t alpha = rgb & 0xFF000000u;
  if (palette == DisplayPalette::Dusk) {
    return alpha | ((red / 2) << 16) | ((green / 2) << 8) | (blue / 2);
  }
  // Brightness as the eye weighs the channels (ITU-R BT.601), scaled to the ceiling.
  const std::uint32_t brightness = (299 * red + 587 * green + 114 * blue + 500) / 1000;
  return alpha | (((brightness * kNightRedCeiling + 127) / 255) << 16);
}

// The least a mark drawn on a canvas (a line, a curve, a bar) shows at night, a little over half
// the ceiling: mapped by its brightness alone a dark blue or red mark would fall to a tenth of
// it, and a gap in a turn or a curve would be lost on the black. Black marks stay black.
inline constexpr std::uint32_t kNightMarkFloor = 36;
constexpr std::uint32_t mapMarkColour(DisplayPalette palette, std::uint32_t rgb) {
  const std::uint32_t mapped = mapColour(palette, rgb);
  if (palette != DisplayPalette::Night || (rgb & 0xFFFFFFu) == 0) return mapped;
  const std::uint32_t red = (mapped >> 16) & 0xFFu;
  return (mapped & 0xFF000000u) | ((red < kNightMarkFloor ? kNightMarkFloor : red) << 16);
}

// A widget's colour (a form's body, a caption, a list, a button, a message box) as the palette
// shows it. At night these turn over: the light grey bodies go dark and their black texts
// become the brightest red, so that forms are red on black as the panel is, rather than a dim
// red body with black text on it. Dusk and day are as for pictures.
constexpr std::uint32_t mapWidgetColour(DisplayPalette palette, std::uint32_t rgb) {
  if (palette != DisplayPalette::Night) return mapColour(palette, rgb);
  const std::uint32_t inverse = (rgb & 0xFF000000u) | (~rgb & 0xFFFFFFu);
  return mapColour(palette, inverse);
}

}  // namespace uhm
