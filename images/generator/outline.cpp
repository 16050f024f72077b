// A shaped form's window takes its outline from the key colour, a unit at a time, whatever the
// scale its picture is shown at. A picture drawn at a finer scale follows the unit outline
// exactly: every pixel of a unit outside it is key, and no pixel of a unit inside it is, so
// the window shows none of the key colour and none of the picture is cut off.
#include "outline.h"

#include "style.h"

namespace uhm::pictures {

bool hasKeyColour(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  const QRgb key = kKey.rgb();
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      if ((line[x] | 0xFF000000u) == key) return true;
  }
  return false;
}

void followUnitOutline(QImage& scaled, const QImage& unitPicture) {
  const int scale = unitPicture.width() > 0 ? scaled.width() / unitPicture.width() : 1;
  if (scale <= 1 || scaled.height() != unitPicture.height() * scale) return;
  scaled.convertTo(QImage::Format_RGB32);
  const QImage unit = unitPicture.convertToFormat(QImage::Format_RGB32);
  const QRgb key = kKey.rgb();
  for (int y = 0; y < scaled.height(); ++y) {
    const auto* unitLine = reinterpret_cast<const QRgb*>(unit.constScanLine(y / scale));
    auto* line = reinterpret_cast<QRgb*>(scaled.scanLine(y));
    for (int x = 0; x < scaled.width(); ++x) {
      const QRgb unitColour = unitLine[x / scale] | 0xFF000000u;
      const bool outside = unitColour == key;
      const bool keyed = (line[x] | 0xFF000000u) == key;
      if (outside) {
        line[x] = key;
      } else if (keyed) {
        line[x] = unitColour;  // the rim's own colour at that unit
      }
    }
  }
}

}  // namespace uhm::pictures
