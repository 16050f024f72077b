// The drawing of each picture family.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <span>

#include "maintenance/data_form_layout.h"

namespace uhm::pictures {

struct PictureEntry;

QImage drawHeadingDial(int heading);
QImage drawWarningFlag(QChar letter, const QColor& stripe);
QImage drawPitchTape(int halfDegrees);
QImage drawAttitudeBall(int degrees);
QImage drawHeaveBar(int offset);
QImage drawHeaveScale(bool feet);

QColor glyphColour(char letter);
QImage drawGlyph(bool big, char colour, char glyph, int width, int height);

QImage drawLamp(const QColor& lit, bool lightSurround);
QImage drawButtonFace(const QString& top, const QString& bottom, const QColor& face,
                      const QColor& text);
QImage drawUnitLabel(int width, int height, const QString& text, const QString& exponent);
QImage drawIcon();

QImage drawMainPanel();
QImage drawDataForm(int width, int height, const QString& title,
                    std::span<const ControlSpec> fields);
QImage drawTerminalBlocks(int mode);

// The picture of a catalogue entry, in 32-bit colour.
QImage renderPicture(const PictureEntry& entry);

// The same picture as stored: 8-bit palette or 24-bit.
QImage encodePicture(const QImage& picture, bool palette8);

}  // namespace uhm::pictures
