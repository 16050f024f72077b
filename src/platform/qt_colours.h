// The kit's colour numbers as Qt colours in a display palette: for pictures and canvases, for
// marks drawn on them, and for widgets.
#pragma once

#include <QColor>
#include <array>
#include <cstddef>

#include "platform/display_palette.h"
#include "platform/palette.h"

namespace uhm {

// A colour drawn on a canvas, with and among the pictures.
inline QColor paletteColour(DisplayPalette palette, int colour) {
  return QColor::fromRgb(static_cast<QRgb>(mapColour(palette, paletteRgb(colour))));
}

// A mark drawn on a canvas: at night never fainter than the marks' floor.
inline QColor markColour(DisplayPalette palette, int colour) {
  return QColor::fromRgb(static_cast<QRgb>(mapMarkColour(palette, paletteRgb(colour))));
}

// At night every curve is a shade of red: the curves of a canvas are told apart by their
// dashes, each colour number its own.
inline Qt::PenStyle curveStyle(DisplayPalette palette, int colour) {
  if (palette != DisplayPalette::Night) return Qt::SolidLine;
  constexpr std::array<Qt::PenStyle, 5> kStyles = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                   Qt::DashDotLine, Qt::DashDotDotLine};
  return kStyles[static_cast<std::size_t>(colour < 0 ? 0 : colour) % kStyles.size()];
}

// A colour of a widget.
inline QColor widgetColour(DisplayPalette palette, int colour) {
  return QColor::fromRgb(static_cast<QRgb>(mapWidgetColour(palette, paletteRgb(colour))));
}

}  // namespace uhm
