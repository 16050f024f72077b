// The sensor's state as Signal K deltas: one JSON text per update, in SI units, under the paths
// the Signal K schema names, and under this program's own (sensors.uhmnav.*) where it names
// none. For example, a uHM giving its magnetic heading:
//
//   {"context":"vessels.self","updates":[{"$source":"uhmnav.uHM-1234",
//    "timestamp":"2026-12-18T09:00:00.150Z","values":[
//    {"path":"navigation.headingMagnetic","value":2.154705},
//    {"path":"navigation.attitude","value":{"roll":0.012217,"pitch":-0.090757,"yaw":2.154705}},
//    {"path":"navigation.rateOfTurn","value":0.104720},
//    {"path":"sensors.uhmnav.heaveAcceleration","value":0.12}]}]}
//
// Pure text: no clock, no socket; the output decides what is due and where it goes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace uhm {

// Every path a value goes under, as bits of a set (SignalKPaths) so the output can tell which
// it has given and must take back with null.
enum SignalKPath : std::uint32_t {
  kSignalKHeadingMagnetic = 1u << 0,
  kSignalKHeadingCompass = 1u << 1,
  kSignalKHeadingTrue = 1u << 2,
  kSignalKAttitude = 1u << 3,
  kSignalKRateOfTurn = 1u << 4,
  kSignalKHeaveAcceleration = 1u << 5,
  kSignalKTemperature = 1u << 6,
  kSignalKHeadingState = 1u << 7,
};
using SignalKPaths = std::uint32_t;

// The attitude and the motion go at the attitude rate; the rest at the slow rate.
enum class SignalKGroup { Attitude, Slow };

struct SignalKPathInfo {
  SignalKPath bit;
  std::string_view path;
  SignalKGroup group;
  std::string_view units;  // empty: not a number (an object or a text)
  std::string_view displayName;
  std::string_view description;
};
std::span<const SignalKPathInfo> signalKPathTable();

// What the heading is referenced to, which decides the path it goes under.
enum class SignalKReference {
  None,          // no heading
  Magnetic,      // the compass, or a gyro slaved to it
  True,          // a north-seeking gyro
  Unreferenced,  // a free or relative gyro: only the attitude's yaw carries it
};

// The sensor's state in its own units; nothing where the sensor does not give a value.
struct SignalKReading {
  std::int64_t utcMilliseconds = 0;  // when the frame that gave the values arrived
  std::string_view source;           // the update's $source
  std::optional<double> heading;     // degrees, the heading the panel shows
  SignalKReference reference = SignalKReference::None;
  std::string_view headingState;         // "magnetic", "relative", "freeGyro", ...
  std::optional<double> compassHeading;  // degrees, the compass before its deviation table
  std::optional<double> pitch;           // degrees, bow up +
  std::optional<double> roll;            // degrees, starboard down +
  std::optional<double> rateOfTurn;      // degrees a second, clockwise +
  std::optional<double> heave;           // m/s²
  std::optional<double> temperature;     // °C
};

struct SignalKDelta {
  std::string json;        // empty: nothing to send
  SignalKPaths given = 0;  // the paths that now carry a value
};

// The group's values in `reading`, and null for each path of the group in `givenBefore` that the
// reading no longer gives (a link lost, a heading whose reference changed): a reader then
// shows the value gone rather than the last one for ever.
SignalKDelta signalKValuesDelta(const SignalKReading& reading, SignalKGroup group,
                                SignalKPaths givenBefore);

// An alarm of the panel as a notification: raised, accepted (still present, no longer
// sounding, as the panel holds it steady) or gone.
enum class SignalKAlarmState { Normal, Raised, Accepted };

struct SignalKNotification {
  std::string_view name;  // the path under notifications.uhmnav.
  SignalKAlarmState state = SignalKAlarmState::Normal;
  std::string_view message;
};

std::string signalKNotificationsDelta(std::int64_t utcMilliseconds, std::string_view source,
                                      std::span<const SignalKNotification> notifications);

// The longest delta made: a server's TCP input drops lines past 2048 bytes, and a datagram of
// this size fits one Ethernet frame.
inline constexpr std::size_t kSignalKMostDeltaBytes = 1400;

// Each path's units, display name and description, in as many deltas as keep each within
// `mostBytes`.
std::vector<std::string> signalKMetaDeltas(std::int64_t utcMilliseconds, std::string_view source,
                                           std::size_t mostBytes = kSignalKMostDeltaBytes);

// "uhmnav.uHM-1234": the program and the device with its serial number, in the characters a
// $source may hold ("uhmnav.uHM" while the serial number is not known, "uhmnav" before any
// device is).
std::string signalKSource(std::string_view deviceType, std::optional<std::int32_t> serialNumber);

}  // namespace uhm
