/*
 * Holds the pixel scale and the drawing helpers that work under it. The scale is one value for the
 * whole program: newPicture() multiplies the size by it and records it as the device pixel ratio,
 * so painters go on working in units. It must therefore be set before the first picture is made.
 * Helpers that draw one-unit lines consult the same value to keep those lines on whole units.
 */
#include "style.h"

#include <QFontMetricsF>

namespace uhm::pictures {

namespace {
// Shared by newPicture() and alignUnitLines(). Changing it between making a picture and drawing on
// it would leave the two out of step.
int scale = 1;
}  // namespace

void setPictureScale(int pixelsPerUnit) {
  scale = pixelsPerUnit;
}

int pictureScale() {
  return scale;
}

// At scale 2 a 69 × 35 button gets 138 × 70 pixels, yet is still drawn on as 69 × 35. The pixels
// start undefined, so the caller has to paint the whole picture.
QImage newPicture(int width, int height) {
  QImage picture(width * scale, height * scale, QImage::Format_RGB32);
  picture.setDevicePixelRatio(scale);
  return picture;
}

// The size is in units, as the picture's device pixel ratio enlarges the text with the rest. The
// style hint steers Qt to another sans-serif face where the named one is not installed.
QFont panelFont(int pixelSize, bool bold) {
  QFont font("DejaVu Sans");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

void prepare(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
}

// Centres the inked shape rather than the line height. The box is measured from the baseline
// origin, so its left and top are taken off again: with left 1, top -9, width 20 and height 9,
// centre (50, 50) puts the origin at (39, 54.5).
void centredText(QPainter& painter, QPointF centre, const QString& text) {
  const QFontMetricsF metrics(painter.font());
  const QRectF box = metrics.tightBoundingRect(text);
  painter.drawText(QPointF(centre.x() - box.width() / 2.0 - box.left(),
                           centre.y() - box.height() / 2.0 - box.top()),
                   text);
}

// The shift stays on the painter, so callers wrap it in save() and restore().
void alignUnitLines(QPainter& painter) {
  if (scale > 1) painter.translate(0.5, 0.5);
}

void recess(QPainter& painter, const QRect& inner, int margin, const QColor& fill) {
  const QRect outer = inner.adjusted(-margin, -margin, margin, margin);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Filled before the half-unit shift, which is meant for the lines alone and would move the fill
  // off its units.
  painter.fillRect(outer, fill);
  alignUnitLines(painter);
  painter.setPen(kPanelDark);
  // QRect corners are inclusive, so one unit outwards lies just beyond the fill: a fill over 8 to
  // 31 gets its bevel at 7 and 32.
  painter.drawLine(outer.topLeft() - QPoint(1, 1), outer.topRight() + QPoint(1, -1));
  painter.drawLine(outer.topLeft() - QPoint(1, 1), outer.bottomLeft() + QPoint(-1, 1));
  // Drawn after the dark lines, so the two corners they share, bottom left and top right, end up
  // light.
  painter.setPen(kPanelLight);
  painter.drawLine(outer.bottomLeft() + QPoint(-1, 1), outer.bottomRight() + QPoint(1, 1));
  painter.drawLine(outer.topRight() + QPoint(1, -1), outer.bottomRight() + QPoint(1, 1));
  painter.restore();
}

}  // namespace uhm::pictures
