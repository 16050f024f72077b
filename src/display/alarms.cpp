/*
 * Folds the five alarm states into one level, where New outranks Accepted and Accepted outranks
 * None, and shows it as the system-alarm picture. While an alarm is new, each call sets the
 * picture for the current blink phase; the other levels set it only when the level changes.
 */
#include "display/alarms.h"

#include <array>

#include "core/form_names.h"
#include "core/picture_set.h"
#include "display/main_window_controls.h"

namespace uhm {
namespace {

constexpr std::array<AlarmState NavState::*, 5> kAlarms = {
    &NavState::alarmUhmWater, &NavState::alarmSecondWater, &NavState::alarmPitch,
    &NavState::alarmRoll,     &NavState::alarmTemperature,
};

bool anyAlarmIs(const NavState& s, AlarmState state) {
  for (const auto alarm : kAlarms) {
    if (s.*alarm == state) return true;
  }
  return false;
}

}  // namespace

void updateSystemAlarm(App& app) {
  NavState& s = app.state;
  const PictureSet& pictures = app.pictures;
  AlarmState level = AlarmState::None;
  if (anyAlarmIs(s, AlarmState::New)) {
    level = AlarmState::New;
    app.kit.setPicture(kMainForm, SystemAlarmPicture, pictures.systemAlarm[s.blinkPhase ? 1u : 0u]);
  } else {
    level = anyAlarmIs(s, AlarmState::Accepted) ? AlarmState::Accepted : AlarmState::None;
    // A call after New finds New still stored, so whichever blink picture was left showing is
    // replaced.
    if (level != s.systemAlarmLevel) {
      app.kit.setPicture(kMainForm, SystemAlarmPicture,
                         pictures.systemAlarm[level == AlarmState::Accepted ? 1u : 0u]);
    }
  }
  s.systemAlarmLevel = level;
}

}  // namespace uhm
