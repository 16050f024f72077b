#include "output/third_party_output.h"

#include <string>

#include "core/form_names.h"
#include "display/main_window.h"
#include "display/main_window_controls.h"
#include "display/picture_set.h"
#include "link/serial_link.h"

namespace uhm {

void autoStartOutput(App& app) {
  NavState& s = app.state;
  const std::string port = " COM" + std::to_string(app.settings.outputPort);
  if (openOutputPort(app)) {
    s.outputPortState = 1;
    s.outputActive = 1;
    addTimedStatusLine(app, port + " opened OK for TPO");
    setLamp(app, OutputLamp, LampColour::Green);
  } else {
    s.outputPortState = -1;
    s.outputActive = 0;
    addTimedStatusLine(app, port + " open Failed!");
    showOutputPortFailure(app, kMainForm, false);
    setLamp(app, OutputLamp, LampColour::Grey);
  }
}

}  // namespace uhm
