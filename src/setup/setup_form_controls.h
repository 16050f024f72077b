// The controls of the System Setup form. Private to the form: its own sources, its tests and
// the picture generator include this; everyone else goes through setup_form.h.
#pragma once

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

}  // namespace uhm
