#include "app/shutdown.h"

#include <array>

#include "app/status_echo.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "core/picture_set.h"
#include "core/schedule.h"
#include "link/recording.h"
#include "link/serial_link.h"
#include "output/network_output.h"
#include "output/signalk_output.h"
#include "output/telemetry_output.h"
#include "setup/data_logger.h"

namespace uhm {

void shutdown(App& app) {
  NavState& s = app.state;
  Kit& kit = app.kit;

  if (s.openDataForm != DataForm::None) closeForm(app, dataFormName(s.openDataForm));
  closeForm(app, kUbxDataForm);
  closeForm(app, kUbxModesForm);
  // The System Setup form and what it opened tidy up too (a calibration takes the uHM out of
  // calibration mode) while the sensor port is still open.
  closeForm(app, kSetupForm);

  if (s.logFileOpen) {
    stopLogging(app);
    s.logFileOpen = false;
    s.loggingActive = false;
  }
  stopRecording(app);
  stopNetworkOutput(app);
  stopSignalK(app);
  if (s.linkState > LinkState::Closed) closeSensorPort(app);
  // After everything that may still have news: the goodbye is the broker's last message.
  stopTelemetry(app);

  for (const int timer : {kSlowTimer, kIdleTimer, kDisplayTimer, kReceiveTimer}) {
    kit.stopTimer(timer);
  }
  freePictureSet(app);
  echoNewStatusLines(app);
  kit.unloadForm(kMainForm);
}

}  // namespace uhm
