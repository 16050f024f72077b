/*
 * Turns the values just decoded into five alarm states kept in NavState, with a status log line
 * when one arises. checkAlarms passes each condition through evaluate, which moves a state from
 * None to New and back to None when the condition ends; acceptAlarms makes the step from New to
 * Accepted. namedAlarms reads the same states and message texts for output and changes nothing.
 */
#include "link/alarm_rules.h"

namespace uhm {
namespace {

// New when the condition arises (announced once), gone silently when it clears.
void evaluate(StatusLog& log, AlarmState& state, bool condition, const char* message) {
  if (!condition) {
    // Accepted is dropped as well as New, so the same condition arising later is announced again.
    state = AlarmState::None;
    return;
  }
  // New and Accepted both stop here, which keeps a lasting condition to one log line however many
  // frames repeat it.
  if (state != AlarmState::None) return;
  state = AlarmState::New;
  log.addTimed(message, StatusKind::Alarm);
}

constexpr const char* kUhmWaterMessage = " uHM Water Alarm!";
constexpr const char* kPitchMessage = " Pitch Limit Alarm!";
constexpr const char* kRollMessage = " Roll Limit Alarm!";
constexpr const char* kTemperatureMessage = " uHM Temp. Alarm!";

std::string_view withoutLeadingBlank(std::string_view message) {
  if (message.starts_with(' ')) message.remove_prefix(1);
  return message;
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
  evaluate(log, s.alarmUhmWater, s.uhmWaterAlarm == 1, kUhmWaterMessage);
  // One state and one flag serve both devices; the decoder fills urtWaterAlarm for a uMK too, and
  // only the text differs.
  evaluate(log, s.alarmSecondWater, s.urtWaterAlarm == 1, secondWaterMessage(s));
  evaluate(log, s.alarmPitch, beyond(s.pitch, settings.pitchAlarmLimit), kPitchMessage);
  evaluate(log, s.alarmRoll, beyond(s.roll, settings.rollAlarmLimit), kRollMessage);
  evaluate(log, s.alarmTemperature,
           s.temperature > static_cast<float>(settings.temperatureAlarmLimit), kTemperatureMessage);
}

std::array<NamedAlarm, 5> namedAlarms(const NavState& s) {
  const std::string_view second = secondWaterMessage(s);
  // The name follows the message text, so rewording the uMK message would also change the name
  // given out.
  const bool secondIsUmk = second.find("uMK") != std::string_view::npos;
  return {{
      {"uhmWater", s.alarmUhmWater, withoutLeadingBlank(kUhmWaterMessage)},
      {secondIsUmk ? "umkWater" : "urtWater", s.alarmSecondWater, withoutLeadingBlank(second)},
      {"pitchLimit", s.alarmPitch, withoutLeadingBlank(kPitchMessage)},
      {"rollLimit", s.alarmRoll, withoutLeadingBlank(kRollMessage)},
      {"uhmTemperature", s.alarmTemperature, withoutLeadingBlank(kTemperatureMessage)},
  }};
}

void acceptAlarms(NavState& s, StatusLog& log) {
  for (AlarmState* alarm :
       {&s.alarmUhmWater, &s.alarmSecondWater, &s.alarmPitch, &s.alarmRoll, &s.alarmTemperature}) {
    // A state of None must stay None: evaluate would take Accepted as already announced and stay
    // silent when the condition arises.
    if (*alarm == AlarmState::New) *alarm = AlarmState::Accepted;
  }
  log.addTimed(" All alarms accepted", StatusKind::AlarmsAccepted);
}

}  // namespace uhm
