#include "protocol/telemetry_messages.h"

#include <cmath>

#include "protocol/json_text.h"
#include "text/date_time.h"

namespace uhm {
namespace {

void appendTextOrNull(std::string& out, std::string_view text) {
  out += text.empty() ? std::string("null") : jsonString(text);
}

}  // namespace

std::string stateMessage(const TelemetryState& state) {
  std::string out = "{\"time\":" + jsonString(formatUtcTimestamp(state.utcMilliseconds));
  // The sensors' own resolutions: hundredths of a degree of heading and of m/s² of heave,
  // tenths of a degree of attitude and of temperature.
  out += ",\"heading\":";
  std::optional<double> heading = state.heading;
  // 359.996 is north: a heading is never written as 360.00.
  if (heading && std::round(*heading * 100.0) >= 36000.0) *heading -= 360.0;
  appendJsonNumber(out, heading, 2);
  out += ",\"pitch\":";
  appendJsonNumber(out, state.pitch, 1);
  out += ",\"roll\":";
  appendJsonNumber(out, state.roll, 1);
  out += ",\"heave\":";
  appendJsonNumber(out, state.heave, 2);
  out += ",\"temperature\":";
  appendJsonNumber(out, state.temperature, 1);
  out += ",\"source\":";
  appendTextOrNull(out, state.source);
  out += ",\"link\":" + jsonString(state.link);
  out += ",\"headingState\":";
  appendTextOrNull(out, state.headingState);
  out += ",\"alarms\":[";
  for (std::size_t i = 0; i < state.alarms.size(); ++i) {
    if (i > 0) out += ',';
    out += jsonString(state.alarms[i]);
  }
  out += "]}";
  return out;
}

std::string eventMessage(const TelemetryEvent& event) {
  return "{\"time\":" + jsonString(formatUtcTimestamp(event.utcMilliseconds)) +
         ",\"sequence\":" + std::to_string(event.sequence) + ",\"kind\":" + jsonString(event.kind) +
         ",\"text\":" + jsonString(event.text) + "}";
}

}  // namespace uhm
