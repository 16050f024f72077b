// The picture instruments: compass card for every degree, warning flags, pitch tape, attitude
// ball and heave bar with its scales.
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "draw.h"
#include "style.h"

namespace uhm::pictures {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A square bezel with a round window: dark ring, light rim, the panel colour outside.
void roundBezel(QPainter& p, QPointF centre, double outer, double inner) {
  QRadialGradient ring(centre, outer);
  ring.setColorAt(0.0, QColor(70, 78, 88));
  ring.setColorAt(0.92, QColor(96, 106, 118));
  ring.setColorAt(1.0, QColor(30, 34, 40));
  p.setPen(Qt::NoPen);
  p.setBrush(ring);
  p.drawEllipse(centre, outer, outer);
  p.setBrush(QColor(12, 14, 17));
  p.drawEllipse(centre, inner + 2, inner + 2);
}

}  // namespace

QImage drawHeadingDial(int heading) {
  QImage image = newPicture(358, 358);
  image.fill(kPanel);
  QPainter p(&image);
  prepare(p);
  const QPointF c(179, 179);
  roundBezel(p, c, 178, 160);

  // The card, turned so that the heading lies under the top index.
  p.save();
  p.translate(c);
  p.rotate(-heading);
  p.setPen(Qt::NoPen);
  p.setBrush(kCardFace);
  p.drawEllipse(QPointF(0, 0), 160, 160);
  for (int deg = 0; deg < 360; deg += 5) {
    const bool ten = deg % 10 == 0;
    const bool thirty = deg % 30 == 0;
    const double length = thirty ? 18 : ten ? 12 : 7;
    p.save();
    p.rotate(deg);
    p.setPen(QPen(kCardMarks, thirty ? 2.6 : ten ? 1.8 : 1.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(0, -157), QPointF(0, -157 + length));
    if (thirty) {
      static const char* const labels[] = {"N", "3",  "6",  "E", "12", "15",
                                           "S", "21", "24", "W", "30", "33"};
      const bool cardinal = deg % 90 == 0;
      p.setPen(cardinal ? kCardCardinal : kCardMarks);
      p.setFont(panelFont(cardinal ? 30 : 22, true));
      centredText(p, QPointF(0, -120), labels[deg / 30]);
    }
    p.restore();
  }
  p.setPen(QPen(QColor(70, 76, 84), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(0, 0), 92, 92);
  p.restore();

  // Fixed index marks at top and bottom, and the red needle from the centre upwards.
  p.setPen(Qt::NoPen);
  p.setBrush(kIndex);
  p.drawPolygon(QPolygonF({QPointF(179, 22), QPointF(170, 4), QPointF(188, 4)}));
  p.drawPolygon(QPolygonF({QPointF(179, 336), QPointF(170, 354), QPointF(188, 354)}));
  p.setBrush(kNeedle);
  p.drawPolygon(
      QPolygonF({QPointF(179, 52), QPointF(172, 96), QPointF(176.5, 96), QPointF(176.5, 179),
                 QPointF(181.5, 179), QPointF(181.5, 96), QPointF(186, 96)}));
  p.setBrush(QColor(200, 205, 210));
  p.drawEllipse(c, 9, 9);
  p.setBrush(kNeedle);
  p.drawEllipse(c, 5, 5);
  return image;
}

// A full-size warning flag: diagonal stripes and a boxed letter.
QImage drawWarningFlag(QChar letter, const QColor& stripe) {
  QImage image = newPicture(60, 75);
  image.fill(Qt::white);
  QPainter p(&image);
  prepare(p);
  p.setPen(Qt::NoPen);
  p.setBrush(stripe);
  for (int k = -80; k < 140; k += 20) {
    p.drawPolygon(QPolygonF(
        {QPointF(k, 0), QPointF(k + 10, 0), QPointF(k + 10 - 75, 75), QPointF(k - 75, 75)}));
  }
  p.setBrush(Qt::white);
  p.setPen(QPen(Qt::black, 2));
  p.drawRect(QRectF(13, 20, 34, 36));
  p.setPen(Qt::black);
  p.setFont(panelFont(30, true));
  centredText(p, QPointF(30, 38), letter);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1, 1, 58, 73));
  return image;
}

// Pitch tape: three pixels a degree; `halfDegrees` nose up positive.
QImage drawPitchTape(int halfDegrees) {
  constexpr double kPixelsPerDegree = 3.0;
  QImage image = newPicture(200, 200);
  image.fill(kPanel);
  QPainter p(&image);
  prepare(p);
  const QRectF window(14, 10, 172, 180);
  QPainterPath clip;
  clip.addRoundedRect(window, 14, 14);

  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 78, 88));
  p.drawRoundedRect(window.adjusted(-6, -6, 6, 6), 18, 18);
  p.setClipPath(clip);
  // Nose up moves the horizon below the reference line.
  const double horizon = 100 + halfDegrees / 2.0 * kPixelsPerDegree;
  QLinearGradient sky(0, horizon - 180, 0, horizon);
  sky.setColorAt(0, kSkyHigh);
  sky.setColorAt(1, kSky);
  p.fillRect(QRectF(0, 0, 200, horizon), sky);
  QLinearGradient ground(0, horizon, 0, horizon + 180);
  ground.setColorAt(0, kGround);
  ground.setColorAt(1, kGroundLow);
  p.fillRect(QRectF(0, horizon, 200, 200 - horizon), ground);
  p.setPen(QPen(Qt::white, 2));
  p.drawLine(QPointF(0, horizon), QPointF(200, horizon));
  p.setFont(panelFont(12, true));
  for (int deg = -60; deg <= 60; deg += 5) {
    if (deg == 0) continue;
    const double y = horizon - deg * kPixelsPerDegree;
    const bool ten = deg % 10 == 0;
    p.setPen(QPen(Qt::white, ten ? 1.6 : 1.0));
    const double half = ten ? 34 : 16;
    p.drawLine(QPointF(100 - half, y), QPointF(100 + half, y));
    if (ten) {
      const QString label = QString::number(std::abs(deg));
      centredText(p, QPointF(100 - half - 14, y), label);
      centredText(p, QPointF(100 + half + 14, y), label);
    }
  }
  p.setClipping(false);

  // The fixed reference: red line with a small aircraft outline.
  p.setPen(QPen(kNeedle, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(40, 100), QPointF(80, 100));
  p.drawLine(QPointF(120, 100), QPointF(160, 100));
  p.drawLine(QPointF(80, 100), QPointF(92, 108));
  p.drawLine(QPointF(120, 100), QPointF(108, 108));
  p.setBrush(kNeedle);
  p.drawEllipse(QPointF(100, 100), 3, 3);
  p.setPen(QPen(kIndex, 2));
  p.drawLine(QPointF(14, 100), QPointF(26, 100));
  p.drawLine(QPointF(174, 100), QPointF(186, 100));
  return image;
}

// Attitude ball: `degrees` of roll, clockwise positive (the horizon's right side rises).
QImage drawAttitudeBall(int degrees) {
  QImage image = newPicture(200, 200);
  image.fill(kPanel);
  QPainter p(&image);
  prepare(p);
  const QPointF c(100, 100);
  roundBezel(p, c, 98, 84);

  QPainterPath ball;
  ball.addEllipse(c, 84, 84);
  p.setClipPath(ball);
  p.save();
  p.translate(c);
  p.rotate(-degrees);
  p.fillRect(QRectF(-150, -150, 300, 150), kSky);
  p.fillRect(QRectF(-150, 0, 300, 150), kGround);
  p.setPen(QPen(Qt::white, 2));
  p.drawLine(QPointF(-150, 0), QPointF(150, 0));
  p.setPen(QPen(Qt::white, 1.2));
  for (int pitch = 10; pitch <= 20; pitch += 10) {
    p.drawLine(QPointF(-18, -pitch * 2.2), QPointF(18, -pitch * 2.2));
    p.drawLine(QPointF(-18, pitch * 2.2), QPointF(18, pitch * 2.2));
  }
  // The pointer that reads the roll against the fixed scale.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({QPointF(0, -70), QPointF(-7, -58), QPointF(7, -58)}));
  p.restore();
  p.setClipping(false);

  // Fixed roll scale 60-30-0-30-60 around the top of the bezel.
  p.setFont(panelFont(10, true));
  for (int mark : {-60, -45, -30, -20, -10, 0, 10, 20, 30, 45, 60}) {
    const double a = (mark - 90) * kPi / 180.0;
    const bool major = mark % 30 == 0;
    const double r1 = 86;
    const double r2 = major ? 96 : 92;
    p.setPen(QPen(mark == 0 ? kIndex : kCardMarks, major ? 2 : 1.2));
    p.drawLine(QPointF(c.x() + r1 * std::cos(a), c.y() + r1 * std::sin(a)),
               QPointF(c.x() + r2 * std::cos(a), c.y() + r2 * std::sin(a)));
  }
  // The fixed aircraft symbol.
  p.setPen(QPen(kNeedle, 3.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(48, 100), QPointF(82, 100));
  p.drawLine(QPointF(118, 100), QPointF(152, 100));
  p.drawLine(QPointF(82, 100), QPointF(100, 112));
  p.drawLine(QPointF(118, 100), QPointF(100, 112));
  p.setBrush(kNeedle);
  p.setPen(Qt::NoPen);
  p.drawEllipse(c, 3.5, 3.5);
  return image;
}

// Heave bar: the ball `offset` pixels above (negative) or below (positive) the zero level.
QImage drawHeaveBar(int offset) {
  constexpr int kZero = 81;
  QImage image = newPicture(19, 129);
  QPainter p(&image);
  prepare(p);
  p.fillRect(QRect(0, 0, 19, kZero), QColor(36, 96, 170));
  p.fillRect(QRect(0, kZero, 19, 129 - kZero), QColor(110, 72, 38));
  p.setPen(QPen(QColor(255, 255, 255, 90), 1));
  for (int y = kZero - 80; y <= 128; y += 20)
    p.drawLine(QPointF(3, y), QPointF(16, y));
  p.setPen(QPen(kNeedle, 2));
  p.drawLine(QPointF(0, kZero - 20), QPointF(19, kZero - 20));
  p.setPen(QPen(QColor(255, 255, 255, 160), 1));
  p.drawLine(QPointF(0, kZero), QPointF(19, kZero));
  QRadialGradient shine(QPointF(7, kZero + offset - 3), 9);
  shine.setColorAt(0, QColor(255, 150, 150));
  shine.setColorAt(1, QColor(200, 20, 20));
  p.setPen(QPen(QColor(90, 0, 0), 1));
  p.setBrush(shine);
  p.drawEllipse(QPointF(9.5, kZero + offset), 7.5, 7.5);
  return image;
}

QImage drawHeaveScale(bool feet) {
  QImage image = newPicture(30, 140);
  image.fill(kPanel);
  QPainter p(&image);
  prepare(p);
  // Scale zero is level with the bar's zero (bar top 6 pixels below the scale's top);
  // one pixel is half a unit of m/s², so a label every 20 pixels is 10 m/s².
  constexpr int kZero = 87;
  const char* const metres[] = {"40", "30", "20", "10", "0", "10", "20"};
  const char* const feetLabels[] = {"131", "98", "66", "33", "0", "33", "66"};
  p.setFont(panelFont(feet ? 9 : 10, true));
  for (int i = 0; i < 7; ++i) {
    const int y = kZero - 80 + 20 * i;
    p.setPen(QPen(i == 3 ? kNeedle : kCaption, i == 3 ? 2 : 1));
    p.drawLine(QPointF(0, y), QPointF(6, y));
    p.setPen(i == 3 ? kNeedle : kCaption);
    const QString label = feet ? feetLabels[i] : metres[i];
    p.drawText(QRectF(8, y - 7, 22, 14), Qt::AlignLeft | Qt::AlignVCenter, label);
  }
  return image;
}

}  // namespace uhm::pictures
