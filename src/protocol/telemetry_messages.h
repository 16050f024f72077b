// The telemetry's messages as JSON text: the state published at the chosen rate, and one
// event per alarm, link loss or recovery and calibration verdict.
//
//   {"time":"2026-12-15T12:34:56.789Z","heading":123.45,"pitch":-1.2,"roll":0.4,"heave":0.12,
//    "temperature":21.5,"source":"uRT","link":"flowing","headingState":"slaved gyro",
//    "alarms":["pitch limit"]}
//   {"time":"2026-12-15T12:34:56.789Z","sequence":17,"kind":"alarm","text":"Pitch Limit Alarm!"}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uhm {

struct TelemetryState {
  std::int64_t utcMilliseconds = 0;
  // Nothing where the sensor does not give the value (null in the message).
  std::optional<double> heading;      // degrees
  std::optional<double> pitch;        // degrees
  std::optional<double> roll;         // degrees
  std::optional<double> heave;        // m/s²
  std::optional<double> temperature;  // °C
  std::string_view source;            // "uHM", "uRT", "uMK", "uBX"; empty: none yet
  std::string_view link;              // "waiting", "flowing", "lost", "closed"
  std::string_view headingState;      // empty: no heading
  std::vector<std::string_view> alarms;
};

struct TelemetryEvent {
  std::int64_t utcMilliseconds = 0;
  // Counts every event of the run from 1, so a receiver sees what a gap or a repeat was.
  std::uint64_t sequence = 0;
  std::string_view kind;  // "alarm", "linkLost", "linkRecovered", "calibration"
  std::string_view text;
};

std::string stateMessage(const TelemetryState& state);
std::string eventMessage(const TelemetryEvent& event);

}  // namespace uhm
