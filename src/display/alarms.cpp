#include "display/alarms.h"

#include <array>

#include "core/form_names.h"
#include "core/status_list.h"
#include "display/main_window.h"
#include "display/main_window_controls.h"
#include "display/picture_set.h"
#include "setup/setup_form.h"

namespace uhm {
namespace {

constexpr std::array<std::int32_t NavState::*, 5> kAlarms = {
    &NavState::alarmUhmWater, &NavState::alarmSecondWater, &NavState::alarmPitch,
    &NavState::alarmRoll,     &NavState::alarmTemperature,
};

bool anyAlarmIs(const NavState& s, std::int32_t state) {
  for (const auto alarm : kAlarms) {
    if (s.*alarm == state) return true;
  }
  return false;
}

// New when the condition arises (announced once), gone silently when it clears.
void evaluate(App& app, std::int32_t& state, bool condition, const char* message) {
  if (!condition) {
    state = kAlarmNone;
    return;
  }
  if (state != kAlarmNone) return;
  state = kAlarmNew;
  addTimedStatusLine(app, message);
}

bool beyond(float value, std::int32_t limit) {
  return value > static_cast<float>(limit) || value < -static_cast<float>(limit);
}

}  // namespace

const char* secondWaterMessage(const NavState& s) {
  // The uMK when it is the second sensor (on the port, or behind a uBX in mode 2 or 6);
  // otherwise the uRT, including the cases where no second sensor is known.
  const bool umk = s.dataSource == 3 || ((s.dataSource == 4 || s.dataSource == 5) &&
                                         (s.ubxHeadingMode == 2 || s.ubxHeadingMode == 6));
  return umk ? " uMK Water Alarm!" : " uRT Water Alarm!";
}

void checkAlarms(App& app) {
  NavState& s = app.state;
  const NavSettings& settings = app.settings;
  evaluate(app, s.alarmUhmWater, s.uhmWaterAlarm == 1, " uHM Water Alarm!");
  evaluate(app, s.alarmSecondWater, s.urtWaterAlarm == 1, secondWaterMessage(s));
  evaluate(app, s.alarmPitch, beyond(s.pitch, settings.pitchAlarmLimit), " Pitch Limit Alarm!");
  evaluate(app, s.alarmRoll, beyond(s.roll, settings.rollAlarmLimit), " Roll Limit Alarm!");
  evaluate(app, s.alarmTemperature,
           s.temperature > static_cast<float>(settings.temperatureAlarmLimit), " uHM Temp. Alarm!");
}

void updateSystemAlarm(App& app) {
  NavState& s = app.state;
  const PictureSet& pictures = app.pictures;
  std::int32_t level = 0;
  if (anyAlarmIs(s, kAlarmNew)) {
    level = 2;
    enableAlarmAcceptOnSetupForm(app, true);
    app.kit.setPicture(kMainForm, SystemAlarmPicture,
                       pictures.systemAlarm[s.blinkPhase == 1 ? 1u : 0u]);
  } else {
    enableAlarmAcceptOnSetupForm(app, false);
    level = anyAlarmIs(s, kAlarmAccepted) ? 1 : 0;
    if (level != s.systemAlarmLevel) {
      app.kit.setPicture(kMainForm, SystemAlarmPicture, pictures.systemAlarm[level == 1 ? 1u : 0u]);
    }
  }
  s.systemAlarmLevel = level;
}

void acceptAlarms(App& app) {
  NavState& s = app.state;
  for (const auto alarm : kAlarms) {
    if (s.*alarm == kAlarmNew) s.*alarm = kAlarmAccepted;
  }
  addTimedStatusLine(app, " All alarms accepted");
}

}  // namespace uhm
