#include "link/alarm_rules.h"

namespace uhm {
namespace {

// New when the condition arises (announced once), gone silently when it clears.
void evaluate(StatusLog& log, AlarmState& state, bool condition, const char* message) {
  if (!condition) {
    state = AlarmState::None;
    return;
  }
  if (state != AlarmState::None) return;
  state = AlarmState::New;
  log.addTimed(message, StatusKind::Alarm);
}

bool beyond(float value, std::int32_t limit) {
  return value > static_cast<float>(limit) || value < -static_cast<float>(limit);
}

}  // namespace

const char* secondWaterMessage(const NavState& s) {
  // The uMK when it is the second sensor (on the port, or behind a uBX in mode 2 or 6);
  // otherwise the uRT, including the cases where no second sensor is known.
  const bool umk = s.dataSource == DataSource::Umk ||
                   (isUbx(s.dataSource) && (s.ubxHeadingMode == 2 || s.ubxHeadingMode == 6));
  return umk ? " uMK Water Alarm!" : " uRT Water Alarm!";
}

void checkAlarms(NavState& s, const NavSettings& settings, StatusLog& log) {
  evaluate(log, s.alarmUhmWater, s.uhmWaterAlarm == 1, " uHM Water Alarm!");
  evaluate(log, s.alarmSecondWater, s.urtWaterAlarm == 1, secondWaterMessage(s));
  evaluate(log, s.alarmPitch, beyond(s.pitch, settings.pitchAlarmLimit), " Pitch Limit Alarm!");
  evaluate(log, s.alarmRoll, beyond(s.roll, settings.rollAlarmLimit), " Roll Limit Alarm!");
  evaluate(log, s.alarmTemperature,
           s.temperature > static_cast<float>(settings.temperatureAlarmLimit), " uHM Temp. Alarm!");
}

void acceptAlarms(NavState& s, StatusLog& log) {
  for (AlarmState* alarm :
       {&s.alarmUhmWater, &s.alarmSecondWater, &s.alarmPitch, &s.alarmRoll, &s.alarmTemperature}) {
    if (*alarm == AlarmState::New) *alarm = AlarmState::Accepted;
  }
  log.addTimed(" All alarms accepted", StatusKind::AlarmsAccepted);
}

}  // namespace uhm
