// Lamps, button faces, unit labels and the program icon.
#include <QLinearGradient>
#include <QRadialGradient>

#include "draw.h"
#include "style.h"

namespace uhm::pictures {

// Paints the small panel pictures with vector drawing instead of loading them. Each function makes
// its own picture, fills the background first, prepares the painter, draws back to front and
// returns the result by value, so the calls share no state and may come in any order.
QImage drawLamp(const QColor& lit, bool lightSurround) {
  QImage image = newPicture(11, 11);
  image.fill(lightSurround ? kFormBody : kPanel);
  QPainter p(&image);
  prepare(p);
  p.setPen(QPen(lightSurround ? QColor(120, 120, 120) : QColor(12, 14, 17), 1));
  // The glow's centre lies up and left of the lamp's middle at 5.5, as if lit from there. The
  // lower right rim is about 7 units away, beyond the radius of 6, so it takes the darkest stop.
  QRadialGradient glow(QPointF(4.2, 4.0), 6.0);
  glow.setColorAt(0.0, lit.lighter(170));
  glow.setColorAt(0.45, lit);
  glow.setColorAt(1.0, lit.darker(190));
  p.setBrush(glow);
  p.drawEllipse(QRectF(0.5, 0.5, 10, 10));
  return image;
}

// A 69×35 push-button face with a two-line caption.
QImage drawButtonFace(const QString& top, const QString& bottom, const QColor& face,
                      const QColor& text) {
  QImage image = newPicture(69, 35);
  image.fill(kPanel);
  QPainter p(&image);
  prepare(p);
  QLinearGradient shade(0, 0, 0, 35);
  shade.setColorAt(0, face.lighter(125));
  shade.setColorAt(1, face.darker(130));
  p.setPen(QPen(QColor(10, 12, 14), 1));
  p.setBrush(shade);
  p.drawRoundedRect(QRectF(0.5, 0.5, 68, 34), 4, 4);
  p.setPen(QPen(face.lighter(160), 1));
  p.drawLine(QPointF(4, 2), QPointF(65, 2));
  p.setPen(text);
  p.setFont(panelFont(11, true));
  // Only the second line decides the layout: an empty top with a filled bottom still counts as two
  // lines.
  if (bottom.isEmpty()) {
    centredText(p, QPointF(34.5, 17.5), top);
  } else {
    centredText(p, QPointF(34.5, 11.5), top);
    centredText(p, QPointF(34.5, 24.5), bottom);
  }
  return image;
}

QImage drawUnitLabel(int width, int height, const QString& text, const QString& exponent) {
  QImage image = newPicture(width, height);
  image.fill(kPanel);
  QPainter p(&image);
  prepare(p);
  p.setPen(kCaption);
  QFont font = panelFont(11, true);
  p.setFont(font);
  const QFontMetrics metrics(font);
  const int textWidth = metrics.horizontalAdvance(text);
  QFont small = panelFont(8, true);
  const int exponentWidth =
      exponent.isEmpty() ? 0 : QFontMetrics(small).horizontalAdvance(exponent);
  // Text and exponent are centred as one run: width 60, text 30 and exponent 5 give x = 12. A run
  // wider than the picture makes x negative and is cut at both ends.
  const int x = (width - textWidth - exponentWidth) / 2;
  const int baseline = height / 2 + metrics.ascent() / 2 - 1;
  p.drawText(x, baseline, text);
  if (!exponent.isEmpty()) {
    p.setFont(small);
    p.drawText(x + textWidth, baseline - 5, exponent);
  }
  return image;
}

QImage drawIcon() {
  QImage image = newPicture(48, 48);
  image.fill(kPanel);
  QPainter p(&image);
  prepare(p);
  p.setPen(QPen(QColor(96, 106, 118), 3));
  p.setBrush(kCardFace);
  p.drawEllipse(QPointF(24, 24), 21, 21);
  p.setPen(kCardCardinal);
  p.setFont(panelFont(12, true));
  centredText(p, QPointF(24, 11), "N");
  p.setPen(Qt::NoPen);
  p.setBrush(kNeedle);
  p.drawPolygon(QPolygonF({QPointF(24, 17), QPointF(28, 33), QPointF(24, 30), QPointF(20, 33)}));
  return image;
}

}  // namespace uhm::pictures
