// The look of the panel: its colours and lettering, shared by every picture so that the
// instruments, glyphs, lamps and buttons sit seamlessly on the backgrounds.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

namespace uhm::pictures {

// A picture to draw on, `width` × `height` in the units the forms place it by: every picture
// of the library is made here, with pictureScale() pixels to a unit each way. Drawing on it is
// in units whatever the scale, so one drawing makes the library at every scale.
QImage newPicture(int width, int height);
void setPictureScale(int pixelsPerUnit);
int pictureScale();

// The panel body every control sits on, flat so that picture edges meet it without a seam.
inline const QColor kPanel(38, 45, 53);
inline const QColor kPanelLight(58, 68, 80);   // raised edges, bevel highlights
inline const QColor kPanelDark(22, 27, 33);    // recesses, bevel shadows
inline const QColor kCaption(200, 210, 220);   // engraved captions
inline const QColor kTitle(143, 184, 222);     // section titles
inline const QColor kKey(107, 8, 107);         // outside a shaped form
inline const QColor kFormBody(212, 208, 200);  // light forms (data and calibration forms)
inline const QColor kFormText(20, 20, 20);
inline const QColor kCardFace(16, 18, 22);
inline const QColor kCardMarks(235, 238, 242);
inline const QColor kCardCardinal(255, 214, 0);
inline const QColor kNeedle(226, 36, 36);
inline const QColor kIndex(255, 140, 0);
inline const QColor kSky(40, 120, 205);
inline const QColor kSkyHigh(18, 70, 150);
inline const QColor kGround(128, 84, 44);
inline const QColor kGroundLow(84, 52, 24);

// A sans-serif face at a pixel size; bold when asked.
QFont panelFont(int pixelSize, bool bold = false);

// A painter set up for drawing: antialiased text and lines.
void prepare(QPainter& painter);

// For unsmoothed lines one unit wide drawn next: at one pixel a unit such a line through a
// point covers the unit beside it; at more pixels a unit it would straddle two units, so the
// painter moves half a unit and the line covers the same unit at every scale.
void alignUnitLines(QPainter& painter);

// Text centred on a point.
void centredText(QPainter& painter, QPointF centre, const QString& text);

// A recessed well with a one-pixel bevel around a rectangle, for canvases and lamps.
void recess(QPainter& painter, const QRect& inner, int margin, const QColor& fill);

}  // namespace uhm::pictures
