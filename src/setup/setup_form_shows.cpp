// What the rest of the program shows on the System Setup form.
#include <array>

#include "core/form_names.h"
#include "core/picture_set.h"
#include "display/alarms.h"
#include "setup/setup_form.h"
#include "setup/setup_form_controls.h"

namespace uhm {
namespace {

bool setupFormOpen(const App& app) {
  return app.kit.formExists(kSetupForm);
}

// Off is grey whatever colour is passed, so callers name only the lit colour.
PictureHandle lightLamp(const App& app, bool on, LampColour onColour) {
  return app.pictures.lamp(on ? onColour : LampColour::Grey, LampSurround::Light);
}

}  // namespace

void showOutputLightsOnSetupForm(App& app, bool portOpen, bool active) {
  if (!setupFormOpen(app)) return;
  app.kit.setPicture(kSetupForm, OutputPortLamp, lightLamp(app, portOpen, LampColour::Green));
  app.kit.setPicture(kSetupForm, OutputActiveLamp, lightLamp(app, active, LampColour::Green));
}

void showOutputControlsOnSetupForm(App& app) {
  if (!setupFormOpen(app)) return;
  // While the calibration reads its reference on the output port, nothing here may send into
  // the reference's line or take the port from it.
  const bool portFree = !app.state.calibrationPortActive;
  for (const int control : {OutputPortChoice, OutputBaudChoice, LineN81Option, LineO82Option,
                            LineE71Option, EnableOutputButton, DisableOutputButton}) {
    app.kit.setEnabled(kSetupForm, control, portFree);
  }
}

void showLoggingOnSetupForm(App& app) {
  if (!setupFormOpen(app)) return;
  app.kit.setPicture(kSetupForm, SetupLoggingLamp,
                     lightLamp(app, app.state.loggingActive, LampColour::Green));
  refreshLoggingControls(app);
}

void showLiveOutputOnSetupForm(App& app, std::string_view text) {
  if (setupFormOpen(app)) app.kit.setText(kSetupForm, OutputLiveText, text);
}

void showAlarmsOnSetupForm(App& app) {
  if (!setupFormOpen(app)) return;
  const NavState& s = app.state;
  const std::array<std::pair<AlarmState, int>, 5> alarms = {{
      {s.alarmUhmWater, UhmWaterAlarmLamp},
      {s.alarmSecondWater, SecondWaterAlarmLamp},
      {s.alarmPitch, PitchAlarmLamp},
      {s.alarmRoll, RollAlarmLamp},
      {s.alarmTemperature, TemperatureAlarmLamp},
  }};
  bool anyNew = false;
  for (const auto& [state, lamp] : alarms) {
    // A new alarm is red only while blinkPhase is true, so the blinking needs repeated calls as
    // the phase changes.
    const bool red = state == AlarmState::Accepted || (state == AlarmState::New && s.blinkPhase);
    app.kit.setPicture(kSetupForm, lamp, lightLamp(app, red, LampColour::Red));
    anyNew = anyNew || state == AlarmState::New;
  }
  // With pitch accepted and roll new the button is enabled; once roll is accepted too, both lamps
  // stay red and it is disabled.
  app.kit.setEnabled(kSetupForm, AcceptAllButton, anyNew);
}

// Holds only until showAlarmsOnSetupForm next sets the button from the alarms.
void enableAlarmAcceptOnSetupForm(App& app, bool enabled) {
  if (setupFormOpen(app)) app.kit.setEnabled(kSetupForm, AcceptAllButton, enabled);
}

void showSensorPortOnSetupForm(App& app) {
  if (setupFormOpen(app)) {
    // Port numbers start at 1 and entries at 0.
    app.kit.setSelection(kSetupForm, SensorPortChoice, app.settings.sensorPort - 1);
  }
}

void showOutputPortOnSetupForm(App& app) {
  if (setupFormOpen(app)) {
    app.kit.setSelection(kSetupForm, OutputPortChoice, app.settings.outputPort - 1);
  }
}

}  // namespace uhm
