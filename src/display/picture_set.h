// The pictures held for the whole run: lamps, units, alarm faces, heading-source buttons,
// digit glyphs and form panels.
#pragma once

#include "core/app.h"

namespace uhm {

void loadPictureSet(App& app);
void freePictureSet(App& app);

}  // namespace uhm
