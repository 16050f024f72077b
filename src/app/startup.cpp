#include "app/startup.h"

#include <array>

#include "app/run_plan.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "core/picture_set.h"
#include "core/status_list.h"
#include "display/display_palette_choice.h"
#include "display/instruments.h"
#include "display/main_window.h"
#include "link/recording.h"
#include "link/serial_link.h"
#include "link/service_events.h"
#include "output/network_output.h"
#include "output/signalk_output.h"
#include "output/telemetry_output.h"
#include "output/third_party_output.h"
#include "setup/data_logger.h"
#include "setup/run_settings_file.h"
#include "setup/settings_file.h"

namespace uhm {
namespace {

struct FontDefinition {
  int number;
  std::string_view face;
  int points;
  FontStyle style;
};

constexpr std::array<FontDefinition, 7> kFonts = {{
    {6, "Arial", 10, FontStyle::Variable},
    {7, "Courier New", 10, FontStyle::Fixed},
    {8, "Times New Roman", 10, FontStyle::Variable},
    {9, "Modern", 10, FontStyle::Variable},
    {30, "Arial", 8, FontStyle::Variable},
    {10, "Courier New", 8, FontStyle::Fixed},
    {11, "Arial", 10, FontStyle::BoldVariable},
}};

struct TimerDefinition {
  int id;
  int periodMs;
};

// The slow timer alternates between two phases, so each phase comes round once a second. The
// display timer gives about 21 ticks a second.
constexpr std::array<TimerDefinition, 4> kTimers = {{
    {kSlowTimer, 500},
    {kIdleTimer, 100},
    {kDisplayTimer, 46},
    {kReceiveTimer, 20},
}};

}  // namespace

void startRoutine(App& app) {
  Kit& kit = app.kit;
  // Has to come before the main window opens, because the start-up work run by that opening loads
  // the picture set.
  kit.openPictureLibrary((app.paths.binaryFolder / app.pictureLibraryFile).string());
  for (const FontDefinition& font : kFonts) {
    kit.defineFont(font.number, font.face, font.points, font.style);
  }
  // Without its window the program has nothing to run: the kit then ends it with an error.
  if (!openForm(app, kMainForm)) return;
  app.state.mainWindow = kit.windowHandle(kMainForm);
  for (const TimerDefinition& timer : kTimers)
    kit.startTimer(timer.id, timer.periodMs);
  // False makes the first slow tick run phase A.
  app.state.slowPhase = false;
}

void runStartupWork(App& app) {
  NavState& s = app.state;
  initialiseNavState(s);
  loadPictureSet(app);
  createMainWindowControls(app);
  loadDisplayPalette(app);
  drawInitialInstruments(app);
  loadSettingsAtStartup(app);
  loadRunSettings(app);
  loadNetworkConfig(app);
  loadTelemetryConfig(app);
  loadSignalKConfig(app);
  placeUnitPictures(app);
  s.logTickDivider = tickDivider(app.settings.logRate, s.logTickDivider);
  s.outputTickDivider = tickDivider(app.settings.outputRate, s.outputTickDivider);
  sayServiceHistoryNotice(app);
  openSensorPortAtStartup(app);
  startRecording(app);
  // Destinations asked for on the command line are on; Auto Start is the output port's.
  if (isOn(app.settings.outputAutoStart)) {
    autoStartOutput(app);
  } else if (app.run.networkOnCommandLine) {
    startNetworkTelegrams(app);
  }
  if (app.logAtStartup) startLogging(app);
  static_cast<void>(startTelemetry(app));
  static_cast<void>(startSignalK(app));
  // Without a window nothing else shows what is off: each output says why, and how to start it.
  if (app.run.headless) sayOutputsOff(app);
}

}  // namespace uhm
