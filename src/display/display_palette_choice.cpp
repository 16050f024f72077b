#include "display/display_palette_choice.h"

#include <filesystem>

#include "core/form_names.h"
#include "core/status_list.h"
#include "display/main_window_controls.h"
#include "display/readouts.h"
#include "platform/files.h"

namespace uhm {
namespace {

constexpr const char* kDisplayFileName = "display.cfg";

// "Day", "Dusk", "Night": the palette's name as a caption.
std::string captionOf(DisplayPalette palette) {
  std::string caption(displayPaletteName(palette));
  caption.front() = static_cast<char>(caption.front() - 'a' + 'A');
  return caption;
}

void show(App& app, DisplayPalette palette) {
  NavState& s = app.state;
  app.kit.setText(kMainForm, PaletteButton, captionOf(palette));
  if (palette == s.displayPalette) return;
  app.kit.setDisplayPalette(palette);
  s.displayPalette = palette;
  // What the canvases hold was drawn in the old colours: the next tick draws it all again,
  // the big heading readout too, which otherwise draws only the digits that changed.
  s.displayRefreshPending = true;
  app.views.readouts.bigHeading.valid = false;
  drawPanelClock(app);  // drawn by the second, not by the tick
}

}  // namespace

void loadDisplayPalette(App& app) {
  DisplayPreferences preferences;
  const std::filesystem::path path = app.paths.settingsFolder / kDisplayFileName;
  if (const std::optional<std::string> text = readWholeFile(path)) {
    const DisplayPreferencesFile file = parseDisplayPreferences(*text);
    reportFileProblems(app, kDisplayFileName, file.errors);
    preferences = file.preferences;
  }
  show(app, app.paletteOverride.value_or(preferences.palette));
}

void stepDisplayPalette(App& app) {
  const DisplayPalette next = nextDisplayPalette(app.state.displayPalette);
  show(app, next);
  if (!replaceFileMakingFolder(app.paths.settingsFolder / kDisplayFileName,
                               formatDisplayPreferences({next}))) {
    addTimedStatusLine(app, std::string(" ") + kDisplayFileName + " save Failed!");
  }
}

}  // namespace uhm
