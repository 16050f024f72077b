// The System Setup form.
#pragma once

#include "core/app.h"

namespace uhm {

enum SetupControl : int {
  SensorPortChoice = 5060,
  UhmWaterAlarmLamp = 5081,
  SecondWaterAlarmLamp = 5082,
  PitchAlarmLamp = 5085,
  RollAlarmLamp = 5088,
  TemperatureAlarmLamp = 5091,
  AcceptAllButton = 5092,
  SetupLoggingLamp = 5110,
  OutputPortChoice = 5111,
  OutputPortLamp = 5116,
  OutputLiveText = 5119,
  OutputActiveLamp = 5123,
};

// "Setup" on the main window: the main window is disabled while the System Setup form, its
// child, is open.
void openSetupForm(App& app);
void refreshSetupForm(App& app);
// Marks the form's changes as not yet saved and refreshes its closing buttons.
void markSetupChangesPending(App& app);

}  // namespace uhm
