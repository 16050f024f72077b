// Seven-segment digit glyphs on black, big and small, in the readouts' colours.
#include <QPainterPath>
#include <array>

#include "draw.h"
#include "style.h"

namespace uhm::pictures {
namespace {

// Segments a..g lit for each digit.
constexpr std::array<const char*, 10> kDigitSegments = {
    "abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};

// The upright box of one digit, in picture units. The skew is how far its top edge moves right and
// its bottom edge moves left.
struct Cell {
  double left, top, right, bottom, thickness, skew;
};

// The boxes are fixed and do not follow the picture size given to drawGlyph, so a picture too
// small for its box cuts the digit off.
Cell digitBox(bool big) {
  return big ? Cell{7, 4, 32, 43, 4.6, 2.5} : Cell{3.5, 2, 15.5, 21, 2.3, 1.2};
}

// One segment as a hexagon between two points, leaning with the skew.
void segment(QPainter& p, const Cell& c, char which) {
  const double t = c.thickness;
  const double midY = (c.top + c.bottom) / 2;
  // The shift is zero at mid height and grows evenly towards the edges. For the big box, y = 4
  // gives 2.5 × 19.5 / 39 × 2 = 2.5 to the right, and y = 43 gives 2.5 to the left.
  const auto lean = [&](double x, double y) {
    return QPointF(x + c.skew * (midY - y) / (c.bottom - c.top) * 2, y);
  };
  const auto horizontal = [&](double y) {
    return QPolygonF({lean(c.left + t * 0.6, y), lean(c.left + t * 1.1, y - t / 2),
                      lean(c.right - t * 1.1, y - t / 2), lean(c.right - t * 0.6, y),
                      lean(c.right - t * 1.1, y + t / 2), lean(c.left + t * 1.1, y + t / 2)});
  };
  // Here y1 and y2 are the centre lines of the strokes above and below. The tips stop 0.6 of a
  // thickness short of them, which keeps a dark gap where strokes meet.
  const auto vertical = [&](double x, double y1, double y2) {
    return QPolygonF({lean(x, y1 + t * 0.6), lean(x + t / 2, y1 + t * 1.1),
                      lean(x + t / 2, y2 - t * 1.1), lean(x, y2 - t * 0.6),
                      lean(x - t / 2, y2 - t * 1.1), lean(x - t / 2, y1 + t * 1.1)});
  };
  // Centre lines lie half a thickness inside the box so that the strokes' outer edges land on it:
  // the big left stroke is centred on 7 + 2.3 = 9.3.
  const double l = c.left + t / 2;
  const double r = c.right - t / 2;
  const double top = c.top + t / 2;
  const double bottom = c.bottom - t / 2;
  switch (which) {
    case 'a':
      p.drawPolygon(horizontal(top));
      break;
    case 'b':
      p.drawPolygon(vertical(r, top, midY));
      break;
    case 'c':
      p.drawPolygon(vertical(r, midY, bottom));
      break;
    case 'd':
      p.drawPolygon(horizontal(bottom));
      break;
    case 'e':
      p.drawPolygon(vertical(l, midY, bottom));
      break;
    case 'f':
      p.drawPolygon(vertical(l, top, midY));
      break;
    case 'g':
      p.drawPolygon(horizontal(midY));
      break;
    default:
      break;
  }
}

}  // namespace

// Only capitals match; a letter without a case gets the light grey rather than an error.
QColor glyphColour(char letter) {
  switch (letter) {
    case 'B':
      return {150, 200, 255};
    case 'G':
      return {60, 230, 90};
    case 'O':
      return {255, 176, 0};
    case 'P':
      return {205, 165, 255};
    case 'R':
      return {255, 56, 44};
    case 'Y':
      return {255, 238, 60};
    default:
      return {222, 226, 230};  // W, light grey
  }
}

// A glyph that matches no branch leaves the picture plain black.
QImage drawGlyph(bool big, char colour, char glyph, int width, int height) {
  QImage image = newPicture(width, height);
  image.fill(Qt::black);
  QPainter p(&image);
  prepare(p);
  p.setPen(Qt::NoPen);
  p.setBrush(glyphColour(colour));
  const Cell cell = digitBox(big);
  if (glyph >= '0' && glyph <= '9') {
    for (const char* s = kDigitSegments[static_cast<std::size_t>(glyph - '0')]; *s != '\0'; ++s) {
      segment(p, cell, *s);
    }
  } else if (glyph == 'M') {
    segment(p, cell, 'g');
  } else if (glyph == 'P') {
    segment(p, cell, 'g');
    const double midX = (cell.left + cell.right) / 2;
    const double midY = (cell.top + cell.bottom) / 2;
    // Half the length of the middle segment, tip to tip, so the plus has equal arms: 12.5 - 2.76 =
    // 9.74 for the big box.
    const double half = (cell.right - cell.left) / 2 - cell.thickness * 0.6;
    p.drawRect(QRectF(midX - cell.thickness / 2, midY - half, cell.thickness, 2 * half));
  } else if (glyph == 'D') {
    const double r = big ? 3.0 : 1.6;
    // The point rests on the digits' bottom edge: with r = 3 its centre is at 40 and its lowest
    // edge at 43.
    p.drawEllipse(QPointF(width / 2.0, cell.bottom - r), r, r);
  } else if (glyph == 'C') {
    const double r = 1.6;
    p.drawEllipse(QPointF(width / 2.0, height * 0.33), r, r);
    p.drawEllipse(QPointF(width / 2.0, height * 0.70), r, r);
  }
  return image;
}

}  // namespace uhm::pictures
