#include "display/main_window.h"

#include <cstdio>
#include <filesystem>

#include "core/form_names.h"
#include "core/shutdown.h"
#include "display/main_window_controls.h"

namespace uhm {

void createMainWindowControls(App& app) {
  Kit& kit = app.kit;
  for (const ControlSpec& control : mainWindowControls())
    kit.addControl(kMainForm, control);
  kit.setText(kMainForm, VersionLabel, app.state.versionText);

  const std::filesystem::path logo = app.paths.programFolder / "clientlogo.bmp";
  std::error_code error;
  if (std::filesystem::is_regular_file(logo, error)) {
    kit.addControl(kMainForm, kLogoPlace);
    const PictureHandle picture = kit.loadPicture(logo.string());
    kit.setPicture(kMainForm, LogoPicture, picture);
    kit.freePicture(picture);
  }

  const PictureHandle icon = kit.loadPicture("%uHMicon");
  if (icon != kNoPicture) kit.setFormIcon(kMainForm, icon);
  kit.freePicture(icon);
}

void addStatusLine(App& app, std::string_view text) {
  // The debug trace keeps a copy, so a run without a screen can be followed.
  app.kit.trace(std::string("status: ").append(text));
  app.kit.addListLine(kMainForm, StatusList, text);
  app.kit.scrollListToEnd(kMainForm, StatusList);
}

std::string timeText(const Clock& clock) {
  const LocalTime t = clock.timeOfDay();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

void addTimedStatusLine(App& app, std::string_view text) {
  std::string line = timeText(app.clock);
  line += text;
  addStatusLine(app, line);
}

void mainWindowEvent(App& app, int controlId, EventKind event, int /*value*/) {
  NavState& s = app.state;
  switch (controlId) {
    case ExitButton:
      if (event == EventKind::Click) shutdown(app);
      break;
    // Holding CW or CCW precesses the gyro: the 46 ms tick sends a command while the hold
    // counter runs. Pressing one direction cancels the other; releasing stops both.
    case CcwButton:
      if (event == EventKind::Press && s.precessCcwCount == 0) {
        s.precessCcwCount = 1;
        s.precessCwCount = 0;
      } else if (event == EventKind::Click) {
        s.precessCcwCount = 0;
        s.precessCwCount = 0;
      }
      break;
    case CwButton:
      if (event == EventKind::Press && s.precessCwCount == 0) {
        s.precessCwCount = 1;
        s.precessCcwCount = 0;
      } else if (event == EventKind::Click) {
        s.precessCwCount = 0;
        s.precessCcwCount = 0;
      }
      break;
    default:
      break;
  }
}

}  // namespace uhm
