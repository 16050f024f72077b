/*
 * Builds three kinds of Signal K delta: values, notifications and metadata. Each is the text of
 * header(), a list of path and value entries, and kFooter. The rows of kPaths drive both values
 * and metadata: a row's group decides which values call includes it, and its bit selects the
 * reading's field in valueOf. Nothing is remembered between calls, so the caller carries the set
 * of given paths from one values delta to the next.
 */
#include "protocol/signalk_deltas.h"

#include <cmath>
#include <numbers>

#include "protocol/json_text.h"
#include "text/date_time.h"

namespace uhm {
namespace {

using Group = SignalKGroup;

// Units as the schema writes them; an acceleration, which it never needs, in the same style.
constexpr SignalKPathInfo kPaths[] = {
    {kSignalKHeadingMagnetic, "navigation.headingMagnetic", Group::Attitude, "rad",
     "Heading (magnetic)",
     "The sensor's magnetic heading: its compass corrected by the deviation table it holds, or "
     "a gyro slaved to it"},
    {kSignalKHeadingCompass, "navigation.headingCompass", Group::Attitude, "rad", "Compass heading",
     "The uHM compass heading before its deviation table"},
    {kSignalKHeadingTrue, "navigation.headingTrue", Group::Attitude, "rad", "Heading (true)",
     "The heading of the north-seeking gyro"},
    {kSignalKAttitude, "navigation.attitude", Group::Attitude, "", "Attitude",
     "Roll (starboard down +), pitch (bow up +) and yaw: the heading the sensor shows, whatever "
     "its reference (sensors.uhmnav.headingState)"},
    {kSignalKRateOfTurn, "navigation.rateOfTurn", Group::Attitude, "rad/s", "Rate of turn",
     "How fast the heading turns, to starboard +, over about a second"},
    {kSignalKHeaveAcceleration, "sensors.uhmnav.heaveAcceleration", Group::Attitude, "m/s2",
     "Heave acceleration", "The vertical acceleration the sensor measures, not a displacement"},
    {kSignalKTemperature, "sensors.uhmnav.temperature", Group::Slow, "K", "Sensor temperature",
     "The temperature inside the sensor"},
    {kSignalKHeadingState, "sensors.uhmnav.headingState", Group::Slow, "", "Heading reference",
     "Which heading the sensor gives: magnetic, relative, freeGyro, slavedGyro or nsg"},
};

// Radians to a millionth (a twentieth of a hundredth of a degree, finer than any frame).
constexpr int kRadianDecimals = 6;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// A NaN or infinity passes through as one; present() is what keeps it out of the output.
std::optional<double> radians(const std::optional<double>& degrees) {
  if (!degrees) return std::nullopt;
  return *degrees * kRadiansPerDegree;
}

// A heading as 0 <= rad < 2π at the precision written: 359.99999° is north, not 2π.
std::optional<double> headingRadians(const std::optional<double>& degrees) {
  if (!degrees || !std::isfinite(*degrees)) return std::nullopt;
  double wrapped = std::fmod(*degrees, 360.0);
  // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
  if (wrapped < 0.0) wrapped += 360.0;
  const double scale = std::pow(10.0, kRadianDecimals);
  const double rad = wrapped * kRadiansPerDegree;
  // Both sides are rounded as the output will be: 359.99999 degrees and a full turn both give
  // 6283185 millionths, so 0 is returned, while 359.9999 gives 6283184 and stays. This also
  // catches a tiny negative angle that adding 360 rounded up to a full turn.
  return std::round(rad * scale) >= std::round(2.0 * std::numbers::pi * scale) ? 0.0 : rad;
}

bool present(const std::optional<double>& value) {
  return value && std::isfinite(*value);
}

// Leaves the update object open after its timestamp; the caller adds a "values" or "meta" list and
// then kFooter.
std::string header(std::int64_t utcMilliseconds, std::string_view source) {
  return "{\"context\":\"vessels.self\",\"updates\":[{\"$source\":" + jsonString(source) +
         ",\"timestamp\":" + jsonString(formatUtcTimestamp(utcMilliseconds));
}

// Closes, in order, the list, the update, the updates array and the delta.
constexpr std::string_view kFooter = "]}]}";

class ValueList {
 public:
  // The path is escaped here, but valueJson goes in as it stands and must already be JSON.
  void add(std::string_view path, const std::string& valueJson) {
    out_ += out_.empty() ? "" : ",";
    out_ += "{\"path\":" + jsonString(path) + ",\"value\":" + valueJson + "}";
  }
  bool empty() const { return out_.empty(); }
  const std::string& text() const { return out_; }

 private:
  std::string out_;
};

std::string number(const std::optional<double>& value, int decimals) {
  std::string out;
  appendJsonNumber(out, value, decimals);
  return out;
}

// Takes whichever angles are present, so a reading with only a heading gives an object with yaw
// alone. With none it returns an empty text, which valueOf passes on as no value. Yaw is written
// whatever the heading's reference.
std::string attitude(const SignalKReading& r) {
  std::string out;
  const auto member = [&](std::string_view name, const std::optional<double>& rad) {
    if (!present(rad)) return;
    out += out.empty() ? "{" : ",";
    out += "\"" + std::string(name) + "\":" + number(rad, kRadianDecimals);
  };
  member("roll", radians(r.roll));
  member("pitch", radians(r.pitch));
  member("yaw", headingRadians(r.heading));
  return out.empty() ? out : out + "}";
}

// The path's value in the reading as JSON; empty when the reading does not give it.
std::string valueOf(SignalKPath path, const SignalKReading& r) {
  // Each numeric case tests for presence before formatting, because number() turns a missing value
  // into "null". That text is not empty, so signalKValuesDelta would count the path as given and
  // repeat the null in every delta.
  const bool hasHeading = present(r.heading);
  switch (path) {
    case kSignalKHeadingMagnetic:
      if (!hasHeading || r.reference != SignalKReference::Magnetic) return {};
      return number(headingRadians(r.heading), kRadianDecimals);
    case kSignalKHeadingCompass:
      if (!present(r.compassHeading)) return {};
      return number(headingRadians(r.compassHeading), kRadianDecimals);
    case kSignalKHeadingTrue:
      if (!hasHeading || r.reference != SignalKReference::True) return {};
      return number(headingRadians(r.heading), kRadianDecimals);
    case kSignalKAttitude:
      return attitude(r);
    case kSignalKRateOfTurn:
      if (!present(r.rateOfTurn)) return {};
      return number(radians(r.rateOfTurn), kRadianDecimals);
    case kSignalKHeaveAcceleration:
      if (!present(r.heave)) return {};
      return number(r.heave, 2);
    case kSignalKTemperature:
      if (!present(r.temperature)) return {};
      // Celsius to kelvin: 21.5 is written as 294.65.
      return number(*r.temperature + 273.15, 2);
    case kSignalKHeadingState:
      if (r.headingState.empty()) return {};
      return jsonString(r.headingState);
  }
  return {};
}

// Raised and accepted alarms share the state "alarm"; only the method list tells them apart.
std::string_view alarmStateName(SignalKAlarmState state) {
  return state == SignalKAlarmState::Normal ? "normal" : "alarm";
}

std::string_view alarmMethods(SignalKAlarmState state) {
  switch (state) {
    case SignalKAlarmState::Raised:
      return "[\"visual\",\"sound\"]";
    case SignalKAlarmState::Accepted:
      return "[\"visual\"]";
    case SignalKAlarmState::Normal:
      break;
  }
  return "[]";
}

std::string metaEntry(const SignalKPathInfo& info) {
  std::string value = "{";
  // The comma belongs to the optional units, since displayName always follows.
  if (!info.units.empty()) value += "\"units\":" + jsonString(info.units) + ",";
  value += "\"displayName\":" + jsonString(info.displayName) +
           ",\"description\":" + jsonString(info.description) + "}";
  return "{\"path\":" + jsonString(info.path) + ",\"value\":" + value + "}";
}

// Plain ASCII ranges keep the result independent of the locale. A byte outside ASCII fails them
// all, so a two-byte UTF-8 letter becomes two underscores in signalKSource.
bool sourceCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

}  // namespace

std::span<const SignalKPathInfo> signalKPathTable() {
  return kPaths;
}

// Pass the returned set back as givenBefore on the next call for the same group. If a magnetic
// heading becomes unreferenced, navigation.headingMagnetic then goes out once as null, and its bit
// is gone from the new set. The result holds bits of this group only, so replacing a set shared by
// both groups with it would lose the other group's retractions.
SignalKDelta signalKValuesDelta(const SignalKReading& reading, SignalKGroup group,
                                SignalKPaths givenBefore) {
  SignalKDelta delta;
  ValueList values;
  for (const SignalKPathInfo& info : kPaths) {
    if (info.group != group) continue;
    const std::string value = valueOf(info.bit, reading);
    if (!value.empty()) {
      values.add(info.path, value);
      delta.given |= info.bit;
    } else if ((givenBefore & info.bit) != 0) {
      // The bit stays out of delta.given: a null takes the value back and does not count as giving
      // one.
      values.add(info.path, "null");
    }
  }
  if (!values.empty()) {
    delta.json = header(reading.utcMilliseconds, reading.source) + ",\"values\":[" + values.text() +
                 std::string(kFooter);
  }
  return delta;
}

std::string signalKNotificationsDelta(std::int64_t utcMilliseconds, std::string_view source,
                                      std::span<const SignalKNotification> notifications) {
  if (notifications.empty()) return {};
  ValueList values;
  for (const SignalKNotification& n : notifications) {
    // A Normal notification is written like the others, with an empty method list, so an alarm's
    // end is sent explicitly.
    values.add("notifications.uhmnav." + std::string(n.name),
               "{\"state\":\"" + std::string(alarmStateName(n.state)) +
                   "\",\"method\":" + std::string(alarmMethods(n.state)) +
                   ",\"message\":" + jsonString(n.message) + "}");
  }
  return header(utcMilliseconds, source) + ",\"values\":[" + values.text() + std::string(kFooter);
}

std::vector<std::string> signalKMetaDeltas(std::int64_t utcMilliseconds, std::string_view source,
                                           std::size_t mostBytes) {
  // Repeated in front of each batch, so every delta is complete by itself and all carry the same
  // timestamp.
  const std::string start = header(utcMilliseconds, source) + ",\"meta\":[";
  std::vector<std::string> deltas;
  std::string entries;
  const auto flush = [&] {
    if (!entries.empty()) deltas.push_back(start + entries + std::string(kFooter));
    entries.clear();
  };
  for (const SignalKPathInfo& info : kPaths) {
    const std::string entry = metaEntry(info);
    // The 1 is for the comma between entries. It is counted even when none is needed, so the
    // estimate never falls short.
    const std::size_t grown = start.size() + entries.size() + 1 + entry.size() + kFooter.size();
    // An entry is never split: one that exceeds mostBytes alone still goes out whole, in a delta
    // of its own. The emptiness test avoids a pointless flush before it.
    if (!entries.empty() && grown > mostBytes) flush();
    entries += (entries.empty() ? "" : ",") + entry;
  }
  // The last batch has no later entry to push it out.
  flush();
  return deltas;
}

std::string signalKSource(std::string_view deviceType, std::optional<std::int32_t> serialNumber) {
  std::string source = "uhmnav";
  if (!deviceType.empty()) source += '.';
  for (const char c : deviceType)
    source += sourceCharacter(c) ? c : '_';
  // A negative serial number counts as unknown, while 0 is kept. With no device type the number
  // follows the program directly, as in "uhmnav-12".
  if (serialNumber && *serialNumber >= 0) source += "-" + std::to_string(*serialNumber);
  return source;
}

}  // namespace uhm
