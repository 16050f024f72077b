// The display palette (day, dusk, night): read at start-up from Configs/display.cfg under the
// command line's --palette, stepped by F9 and the main window's palette button and then kept in
// the file, and shown by the kit everywhere. The panel is drawn again at once in the new
// colours; the pictures and widgets of every form follow in the kit.
#pragma once

#include "core/app.h"

namespace uhm {

// The key for the next palette, in every window of the program.
inline constexpr int kPaletteFunctionKey = 9;

void loadDisplayPalette(App& app);
// Day → Dusk → Night → Day, kept for the next run.
void stepDisplayPalette(App& app);

}  // namespace uhm
