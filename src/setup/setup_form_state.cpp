// What the System Setup form shows of the program's state: its lights, the live output, the
// controls that a logging run, an alarm or the calibration locks or unlocks. The form reads it
// all on every refresh; nothing elsewhere draws on the form.
#include <array>

#include "core/form_names.h"
#include "core/picture_set.h"
#include "setup/setup_form.h"
#include "setup/setup_form_controls.h"

namespace uhm {
namespace {

constexpr std::string_view kForm = kSetupForm;

// The log file's controls that a running logging run locks (Overwrite and the frequency stay).
constexpr std::array kLockedWhileLogging = {
    LogTimeBox,       LogDateBox,          LogPitchBox,     LogRollBox,  LogUhmHeadingBox,
    LogUrtHeadingBox, LogNsgHeadingBox,    LogHeaveBox,     CommaOption, SemicolonOption,
    TabOption,        ChangeLogFileButton, LoggingOnButton,
};

// The output port's controls: while the calibration reads its reference on the port, nothing
// here may send into the reference's line or take the port from it.
constexpr std::array kOutputControls = {OutputPortChoice,   OutputBaudChoice, LineN81Option,
                                        LineO82Option,      LineE71Option,    EnableOutputButton,
                                        DisableOutputButton};

LampColour linkLight(LinkState link) {
  switch (link) {
    case LinkState::Waiting:
      return LampColour::Yellow;
    case LinkState::Lost:
    case LinkState::OpenFailed:
      return LampColour::Red;
    case LinkState::Flowing:
      return LampColour::Green;
    default:
      return LampColour::Grey;
  }
}

LampColour greenWhen(bool on) {
  return on ? LampColour::Green : LampColour::Grey;
}

// An alarm's lamp: red while accepted, blinking while new.
LampColour alarmLight(const NavState& s, AlarmState alarm) {
  const bool red = alarm == AlarmState::Accepted || (alarm == AlarmState::New && s.blinkPhase);
  return red ? LampColour::Red : LampColour::Grey;
}

struct LightRow {
  int lamp;
  LampColour (*colour)(const NavState&);
};

const std::array<LightRow, 9> kLights = {{
    {SensorLinkLamp, [](const NavState& s) { return linkLight(s.linkState); }},
    {OutputPortLamp,
     [](const NavState& s) { return greenWhen(s.outputPortState == PortState::Open); }},
    {OutputActiveLamp,
     [](const NavState& s) { return greenWhen(s.outputActive || s.calibrationPortActive); }},
    {SetupLoggingLamp, [](const NavState& s) { return greenWhen(s.loggingActive); }},
    {UhmWaterAlarmLamp, [](const NavState& s) { return alarmLight(s, s.alarmUhmWater); }},
    {SecondWaterAlarmLamp, [](const NavState& s) { return alarmLight(s, s.alarmSecondWater); }},
    {PitchAlarmLamp, [](const NavState& s) { return alarmLight(s, s.alarmPitch); }},
    {RollAlarmLamp, [](const NavState& s) { return alarmLight(s, s.alarmRoll); }},
    {TemperatureAlarmLamp, [](const NavState& s) { return alarmLight(s, s.alarmTemperature); }},
}};
static_assert(std::tuple_size_v<decltype(SetupFormShown::lights)> == 9);

bool anyAlarmNew(const NavState& s) {
  for (const AlarmState alarm :
       {s.alarmUhmWater, s.alarmSecondWater, s.alarmPitch, s.alarmRoll, s.alarmTemperature}) {
    if (alarm == AlarmState::New) return true;
  }
  return false;
}

template <typename Controls>
void enableAll(App& app, const Controls& controls, bool enabled) {
  for (const int control : controls)
    app.kit.setEnabled(kForm, control, enabled);
}

}  // namespace

void showStateOnSetupForm(App& app) {
  const NavState& s = app.state;
  SetupFormShown& shown = app.views.setupShown;
  const bool all = !shown.drawn;
  shown.drawn = true;
  for (std::size_t i = 0; i < kLights.size(); ++i) {
    const int colour = static_cast<int>(kLights[i].colour(s));
    if (!all && shown.lights[i] == colour) continue;
    shown.lights[i] = colour;
    app.kit.setPicture(kForm, kLights[i].lamp,
                       app.pictures.lamp(static_cast<LampColour>(colour), LampSurround::Light));
  }
  const std::array<bool, 3> enabled = {anyAlarmNew(s), !s.calibrationPortActive, !s.loggingActive};
  if (all || enabled[0] != shown.enabled[0]) app.kit.setEnabled(kForm, AcceptAllButton, enabled[0]);
  if (all || enabled[1] != shown.enabled[1]) enableAll(app, kOutputControls, enabled[1]);
  if (all || enabled[2] != shown.enabled[2]) {
    enableAll(app, kLockedWhileLogging, enabled[2]);
    app.kit.setEnabled(kForm, LoggingOffButton, !enabled[2]);
  }
  shown.enabled = enabled;
  if (all || shown.liveOutput != s.outputLiveText) {
    shown.liveOutput = s.outputLiveText;
    app.kit.setText(kForm, OutputLiveText, shown.liveOutput);
  }
}

}  // namespace uhm
