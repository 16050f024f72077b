/*
 * Compares the program state with the copy kept from the previous look, adds a mark with the time
 * for what differs, and updates the copy so that a change is marked once. A mark holds a kind and
 * a view of a text; trendMarkText joins the two into words on request. The subjects passed here
 * are string literals, so the views stay valid however long the ring keeps them.
 */
#include "core/trend_marks.h"

#include "core/nav_state.h"

namespace uhm {
namespace {

// The alarms in the order of TrendMarkWatch::alarms, named as System Setup names them.
constexpr std::array<std::string_view, 5> kAlarmNames = {
    "uHM water ingress", "uRT water ingress", "pitch angle", "roll angle", "uHM hi-temp.",
};

// Position i must be the alarm that kAlarmNames[i] names: look() compares by position and takes
// the name by the same index.
std::array<AlarmState, 5> alarmsOf(const AlarmStates& s) {
  return {s.alarmUhmWater, s.alarmSecondWater, s.alarmPitch, s.alarmRoll, s.alarmTemperature};
}

// As the panel's heading-source row names them.
std::string_view headingSourceName(HeadingState state) {
  switch (state) {
    case HeadingState::Magnetic:
      return "uHM";
    case HeadingState::Relative:
      return "uRT relative";
    case HeadingState::FreeGyro:
      return "uRT unslaved";
    case HeadingState::SlavedGyro:
      return "uRT/uHM slaved";
    case HeadingState::Nsg:
      return "survey gyro";
    case HeadingState::None:
      break;
  }
  return "none";
}

}  // namespace

std::string trendMarkText(const TrendMark& mark) {
  const std::string subject(mark.subject);
  switch (mark.kind) {
    case TrendMarkKind::LinkLost:
      return "comms lost";
    case TrendMarkKind::LinkRecovered:
      return "comms recovered";
    case TrendMarkKind::AlarmRaised:
      return subject + " alarm";
    case TrendMarkKind::AlarmAccepted:
      return subject + " alarm accepted";
    case TrendMarkKind::AlarmCleared:
      return subject + " alarm cleared";
    case TrendMarkKind::HeadingSource:
      return "heading: " + subject;
    case TrendMarkKind::Calibration:
      return "calibration: " + subject;
  }
  // Every listed kind has returned above; this covers a value outside the enumerators.
  return subject;
}

void TrendMarkRing::add(const TrendMark& mark) {
  if (size_ < kCapacity) {
    marks_[(start_ + size_) % kCapacity] = mark;
    ++size_;
  } else {
    // When full, start_ is the oldest mark's slot: the new mark takes it and the next oldest
    // becomes index 0. After 2049 adds, slot 0 holds the newest and start_ is 1.
    marks_[start_] = mark;
    start_ = (start_ + 1) % kCapacity;
  }
}

void TrendMarkWatch::look(std::int64_t ms, const NavState& state, TrendMarkRing& marks) {
  const auto mark = [&](TrendMarkKind kind, std::string_view subject = {}) {
    marks.add({ms, kind, subject});
  };
  // Taken before link is set below, which ends the first look. On that look the other values are
  // remembered without a mark, having nothing earlier to be compared with.
  const bool firstLook = !link.has_value();

  // An unset link differs from every state, so a link found lost at the first look is marked.
  // Recovery is marked only on a step straight from Lost to Flowing.
  if (state.linkState != link) {
    if (state.linkState == LinkState::Lost) {
      mark(TrendMarkKind::LinkLost);
    } else if (link == LinkState::Lost && state.linkState == LinkState::Flowing) {
      mark(TrendMarkKind::LinkRecovered);
    }
    link = state.linkState;
  }

  const std::array<AlarmState, 5> now = alarmsOf(state);
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] == alarms[i]) continue;
    if (!firstLook) {
      const TrendMarkKind kind = now[i] == AlarmState::New        ? TrendMarkKind::AlarmRaised
                                 : now[i] == AlarmState::Accepted ? TrendMarkKind::AlarmAccepted
                                                                  : TrendMarkKind::AlarmCleared;
      // An accepted alarm raised again is new again: marked as raised.
      mark(kind, kAlarmNames[i]);
    }
    alarms[i] = now[i];
  }

  if (state.headingState != heading) {
    if (!firstLook) mark(TrendMarkKind::HeadingSource, headingSourceName(state.headingState));
    heading = state.headingState;
  }

  // State 1 reads as started; a change to any other value reads as stopped.
  const std::int32_t acquiring = state.calibration.state;
  if (acquiring != acquisition) {
    if (!firstLook) mark(TrendMarkKind::Calibration, acquiring == 1 ? "started" : "stopped");
    acquisition = acquiring;
  }
  // Only the change to true is marked. The change back is still remembered, so that the next
  // sending is marked again.
  if (state.calibration.tableSentToRam != tableSentToRam) {
    if (!firstLook && state.calibration.tableSentToRam) {
      mark(TrendMarkKind::Calibration, "table sent to uHM RAM");
    }
    tableSentToRam = state.calibration.tableSentToRam;
  }
  if (state.verification.state != verification) {
    if (!firstLook) {
      mark(TrendMarkKind::Calibration, state.verification.state == 1   ? "verification started"
                                       : state.verification.state == 2 ? "verification turn done"
                                                                       : "verification stopped");
    }
    verification = state.verification.state;
  }
}

}  // namespace uhm
