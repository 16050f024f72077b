// Shaped pictures at a finer scale keep the outline of the unit-scale picture.
#pragma once

#include <QImage>

namespace uhm::pictures {

// True when some pixel is the key colour (the picture is a shaped form's background).
bool hasKeyColour(const QImage& picture);

// Makes `scaled` (an exact multiple of `unitPicture`'s size) key-coloured exactly where the
// unit picture is, unit by unit; a key pixel inside the outline takes the unit picture's colour.
void followUnitOutline(QImage& scaled, const QImage& unitPicture);

}  // namespace uhm::pictures
