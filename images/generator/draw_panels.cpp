// Form backgrounds: the main instrument panel and the panels of the data, modes and
// calibration forms, each shaped by the key colour outside its outline.
#include <QLinearGradient>
#include <QPainterPath>

#include "display/main_window_controls.h"
#include "draw.h"
#include "maintenance/data_form_controls.h"
#include "maintenance/data_form_layout.h"
#include "style.h"

namespace uhm::pictures {
namespace {

QRect rectOf(const ControlSpec& c) {
  return QRect(c.left, c.top, c.width, c.height);
}

const ControlSpec& mainControl(int id) {
  for (const ControlSpec& c : mainWindowControls()) {
    if (c.id == id) return c;
  }
  static const ControlSpec none{};
  return none;
}

// The panel body: key colour outside a rounded outline with a bevelled rim.
void panelBody(QPainter& p, int width, int height, const QColor& body) {
  p.fillRect(QRect(0, 0, width, height), kKey);
  p.save();
  // The outline is drawn without smoothing so that every pixel is either key or panel.
  p.setRenderHint(QPainter::Antialiasing, false);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(0, 0, width, height), 16, 16);
  p.fillPath(outline, body.lighter(135));
  QPainterPath inner;
  inner.addRoundedRect(QRectF(2, 2, width - 4, height - 4), 14, 14);
  p.fillPath(inner, body.darker(160));
  QPainterPath face;
  face.addRoundedRect(QRectF(3, 3, width - 6, height - 6), 13, 13);
  p.fillPath(face, body);
  p.restore();
}

void caption(QPainter& p, QPointF centre, const QString& text, int size = 10,
             const QColor& colour = kCaption) {
  p.setPen(colour);
  p.setFont(panelFont(size, true));
  centredText(p, centre, text);
}

void leftText(QPainter& p, QPointF origin, const QString& text, int size, const QColor& colour) {
  p.setPen(colour);
  p.setFont(panelFont(size, true));
  const QFontMetricsF metrics(p.font());
  p.drawText(QPointF(origin.x(), origin.y() + metrics.ascent() / 2 - 1), text);
}

void rightText(QPainter& p, QPointF end, const QString& text, int size, const QColor& colour) {
  p.setPen(colour);
  p.setFont(panelFont(size, true));
  const QFontMetricsF metrics(p.font());
  p.drawText(QPointF(end.x() - metrics.horizontalAdvance(text), end.y() + metrics.ascent() / 2 - 1),
             text);
}

// A thin engraved frame around a group of controls.
void groupFrame(QPainter& p, const QRectF& box, const QString& title = {}) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  alignUnitLines(p);
  p.setPen(kPanelDark);
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(box, 6, 6);
  p.setPen(kPanelLight);
  p.drawRoundedRect(box.translated(1, 1), 6, 6);
  p.restore();
  if (!title.isEmpty()) {
    p.setFont(panelFont(10, true));
    const QFontMetricsF metrics(p.font());
    const double width = metrics.horizontalAdvance(title) + 10;
    p.fillRect(QRectF(box.left() + 10, box.top() - 6, width, 12), kPanel);
    p.setPen(kTitle);
    p.drawText(QPointF(box.left() + 15, box.top() + metrics.ascent() / 2 - 1), title);
  }
}

}  // namespace

QImage drawMainPanel() {
  QImage image = newPicture(kMainWindowWidth, kMainWindowHeight);
  QPainter p(&image);
  prepare(p);
  panelBody(p, kMainWindowWidth, kMainWindowHeight, kPanel);

  leftText(p, QPointF(20, 22), "uHM NAVIGATION", 13, kTitle);

  // Group frames first, so the wells and captions sit on top.
  groupFrame(p, QRectF(12, 352, 200, 192), "TELEMETRY / STATUS");
  groupFrame(p, QRectF(596, 342, 194, 200), "");
  groupFrame(p, QRectF(216, 537, 369, 57), "");

  // Wells: black behind the digit readouts, a dark rim around the instruments.
  for (const int id : {HeadingReadout, ReciprocalReadout, TurnsReadout, RollReadout, PitchReadout,
                       HeaveReadout, TemperatureReadout, ClockCanvas, HeaveBar}) {
    recess(p, rectOf(mainControl(id)), 2, Qt::black);
  }
  for (const int id : {HeadingDial, PitchDial, RollDial}) {
    recess(p, rectOf(mainControl(id)), 1, kPanel);
  }
  recess(p, rectOf(mainControl(MagneticHeadingLabel)), 1, Qt::black);
  recess(p, QRect(196, 6, 118, 33), 1, kPanelDark);

  const auto over = [&](int id, const QString& text, int gap = 9) {
    const QRect r = rectOf(mainControl(id));
    caption(p, QPointF(r.center().x() + 0.5, r.top() - gap), text);
  };
  const auto under = [&](int id, const QString& text, int gap = 9) {
    const QRect r = rectOf(mainControl(id));
    caption(p, QPointF(r.center().x() + 0.5, r.bottom() + gap + 1), text);
  };
  over(HeadingReadout, "HEADING", 8);
  over(TurnsReadout, "TURNS", 8);
  rightText(p, QPointF(502, 83), "MAG", 10, kCaption);
  caption(p, QPointF(260.5, 84), "PRECESS FOG");
  over(PitchReadout, "PITCH", 10);
  over(RollReadout, "ROLL", 10);
  under(ReciprocalReadout, "RECIPROCAL", 8);
  over(HeaveReadout, "HEAVE", 9);
  over(TemperatureReadout, "TEMPERATURE", 9);
  over(ClockCanvas, "LOCAL TIME", 9);
  caption(p, QPointF(400.5, 546), "HEADING SOURCE", 10, kTitle);

  // Device names beside the five status lamps, with the column titles above them.
  const std::pair<int, const char*> rows[] = {
      {UhmLamp, "uHM"}, {UrtLamp, "uRT"}, {UmkLamp, "uMK"}, {NsgLamp, "NSG"}, {UbxLamp, "uBX"}};
  for (const auto& [lamp, name] : rows) {
    const QRect r = rectOf(mainControl(lamp));
    rightText(p, QPointF(r.left() - 6, r.center().y() + 0.5), name, 11, kCaption);
  }
  caption(p, QPointF(44, 364), "DEVICE", 9, kTitle);
  caption(p, QPointF(151, 364), "STATUS", 9, kTitle);

  // Logging and output lamps.
  leftText(p, QPointF(699, rectOf(mainControl(LoggingLamp)).center().y() + 0.5), "DATA LOG", 10,
           kCaption);
  leftText(p, QPointF(699, rectOf(mainControl(OutputLamp)).center().y() + 0.5), "TP OUTPUT", 10,
           kCaption);

  // The frame behind the system-alarm face.
  const QRect alarm = rectOf(mainControl(SystemAlarmPicture));
  p.setPen(QPen(kPanelLight, 1));
  p.setBrush(kPanelDark);
  p.drawRoundedRect(QRectF(alarm).adjusted(-4, -4, 4, 4), 5, 5);
  return image;
}

// A data form: dark panel, title, and the field captions beside their boxes and lamps.
bool isLamp(const ControlSpec& c) {
  return c.kind == ControlKind::Picture && c.width == 11 && c.height == 11;
}

QImage drawDataForm(int width, int height, const QString& title,
                    std::span<const ControlSpec> fields) {
  QImage image = newPicture(width, height);
  QPainter p(&image);
  prepare(p);
  panelBody(p, width, height, kPanel);
  caption(p, QPointF(width / 2.0, 22), title, 14, kTitle);
  for (const ControlSpec& f : fields) {
    const QRectF r(f.left, f.top, f.width, f.height);
    if (f.artFrame == ArtFrame::Box)
      recess(p, QRect(f.left, f.top, f.width, f.height), 1, Qt::black);
    if (f.artFrame == ArtFrame::Panel) {
      recess(p, QRect(f.left, f.top, f.width, f.height), 2, kPanelDark);
    }
    const QString text =
        QString::fromUtf8(f.artCaption.data(), static_cast<qsizetype>(f.artCaption.size()));
    if (text.isEmpty()) continue;
    switch (f.captionSide) {
      case CaptionSide::AboveCentred:
        // Lamps stand close together: a smaller caption centred over each.
        p.setPen(kCaption);
        p.setFont(panelFont(9));
        centredText(p, QPointF(r.center().x(), r.top() - 8), text);
        break;
      case CaptionSide::Above:
        leftText(p, QPointF(r.left(), r.top() - 8), text, 10, kCaption);
        break;
      case CaptionSide::Right:
        // Lamps stand in close columns: their captions a size smaller than the boxes'.
        leftText(p, QPointF(r.right() + 6, r.center().y()), text, isLamp(f) ? 9 : 10, kCaption);
        break;
      case CaptionSide::Left:
        rightText(p, QPointF(r.left() - 5, r.center().y()), text, 10, kCaption);
        break;
    }
  }
  return image;
}

// The interface unit's five terminal blocks, labelled with what each carries in a mode. Blocks
// 2 to 5 stand right above the uBX data form's four port lamps, which read from the same table.
QImage drawTerminalBlocks(int mode) {
  static const char* const kPorts[7][5] = {{"Pitch/|Roll", "Host", "ASCII|out", "-", "uHM"},
                                           {"Pitch/|Roll", "Host", "ASCII|out", "uRT", "uHM"},
                                           {"Pitch/|Roll", "Host", "ASCII|out", "-", "uMK"},
                                           {"Pitch/|Roll", "Host", "ASCII|out", "NSG", "-"},
                                           {"Pitch/|Roll", "Host", "ASCII|out", "NSG", "uHM"},
                                           {"Pitch/|Roll", "Host", "NSG", "uRT", "uHM"},
                                           {"Pitch/|Roll", "Host", "ASCII|out", "NSG", "uMK"}};
  const ControlSpec* picture = findControl(ubxDataFormFields(), TerminalBlocksPicture);
  const ControlSpec* firstLamp = findControl(ubxDataFormFields(), TopsideLinkLamp);
  const ControlSpec* secondLamp = findControl(ubxDataFormFields(), AsciiPortLamp);
  const double pitch = secondLamp->left - firstLamp->left;
  // Block 2's centre under the first lamp; block 1 one pitch to its left.
  const double firstCentre = firstLamp->left + firstLamp->width / 2.0 - picture->left - pitch;
  const double blockWidth = pitch - 6;

  QImage image = newPicture(picture->width, picture->height);
  QLinearGradient board(0, 0, 0, picture->height);
  board.setColorAt(0, QColor(24, 92, 52));
  board.setColorAt(1, QColor(14, 64, 34));
  QPainter p(&image);
  prepare(p);
  p.fillRect(QRect(0, 0, picture->width, picture->height), board);
  p.setFont(panelFont(9, true));
  for (int block = 0; block < 5; ++block) {
    const double centre = firstCentre + block * pitch;
    const QRectF body(centre - blockWidth / 2, 26, blockWidth, 62);
    p.setPen(QPen(QColor(10, 40, 20), 1));
    p.setBrush(QColor(40, 110, 200));
    p.drawRoundedRect(body, 3, 3);
    const double pinPitch = (blockWidth - 10) / 3;
    for (int pin = 0; pin < 4; ++pin) {
      const double x = body.left() + 5 + pin * pinPitch;
      p.setBrush(QColor(200, 200, 190));
      p.drawEllipse(QPointF(x, body.top() + 13), 3.5, 3.5);
      p.setBrush(QColor(60, 60, 60));
      p.drawRect(QRectF(x - 3, body.top() + 30, 6, 20));
    }
    p.setPen(Qt::white);
    centredText(p, QPointF(centre, 15), QString("J%1").arg(block + 1));
    p.setPen(QColor(255, 230, 120));
    const QStringList lines = QString(kPorts[mode][block]).split('|');
    for (int line = 0; line < lines.size(); ++line) {
      centredText(p, QPointF(centre, 101 + 12 * line), lines[line]);
    }
  }
  p.setPen(QColor(220, 240, 220));
  p.setFont(panelFont(10, true));
  centredText(p, QPointF(picture->width / 2.0, 138), QString("Primary mode %1").arg(mode));
  return image;
}

}  // namespace uhm::pictures
