/*
 * Takes the program down in a fixed order, with the main window last; state flags decide whether
 * the data windows, log and port need closing.
 */
#include "core/shutdown.h"

#include <array>

#include "core/form_names.h"
#include "core/startup.h"
#include "display/picture_set.h"
#include "link/serial_link.h"
#include "setup/data_logger.h"

namespace uhm {

void shutdown(App& app) {
  NavState& s = app.state;
  Kit& kit = app.kit;

  constexpr std::array<std::string_view, 3> kDataForms = {kUhmDataForm, kUrtDataForm, kUmkDataForm};
  // The value counts from 1, so 2 selects kUrtDataForm.
  if (s.openDataForm >= 1 && s.openDataForm <= 3) {
    kit.unloadForm(kDataForms[static_cast<std::size_t>(s.openDataForm - 1)]);
  }
  if (s.ubxFormOpen == 1) kit.unloadForm(kUbxDataForm);

  if (s.logFileOpen == 1) {
    stopLogging(app);
    s.logFileOpen = 0;
    s.loggingActive = 0;
  }
  if (s.linkState > 0) closeSensorPort(app);

  // The timers stop before the pictures are freed, so no later tick draws with a freed handle.
  for (const int timer : {kSlowTimer, kIdleTimer, kDisplayTimer, kReceiveTimer}) {
    kit.stopTimer(timer);
  }
  freePictureSet(app);
  kit.unloadForm(kMainForm);
}

}  // namespace uhm
