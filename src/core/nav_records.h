// The records that live inside NavState for the whole run: correction tables, calibration
// acquisition, the live bias measurement, the uMK calibration progress and the display's memory
// of what it shows. Plain data with their start values; the routines that use them live with
// their subsystems.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/nav_codes.h"
#include "protocol/lut_table.h"

namespace uhm {

// The heading's rate of turn, followed from frame to frame.
struct TurnRate {
  double degreesPerSecond = 0;
  float lastHeading = 0;
  std::int64_t lastMs = 0;
  bool seeded = false;  // a heading to measure from
  // A second heading has given a rate: until then there is none to tell (0 would be a lie).
  bool measured = false;
};

// A heading and when it arrived (the clock's monotonic milliseconds).
struct StampedHeading {
  float heading = 0.0f;
  std::int64_t ms = 0;
};

inline constexpr std::size_t kReferenceHistory = 64;
struct ReferenceHeading {
  float heading = 0.0f;
  std::int32_t valid = 0;
  std::int32_t age = 5;  // seconds since the last sentence, stops at 5
  std::string line;      // bytes of the sentence coming in
  // The sentences of the last seconds, the oldest first: a uHM frame is filed under the
  // reference interpolated to its own moment between the two sentences around it. Kept for
  // more than a second, so a reference that tells its moment before the uHM does (a negative
  // latency) still has the sentences that bracket a frame when the frame comes.
  std::array<StampedHeading, kReferenceHistory> stamped{};
  std::int32_t stampedCount = 0;  // 0 to kReferenceHistory, the newest last
};

// uHM headings of an acquisition waiting for the reference after them (at most 200 ms, and
// the reference's latency besides): more than a second of frames at the fastest rate.
inline constexpr std::size_t kPendingSamples = 32;
struct PendingSamples {
  std::array<StampedHeading, kPendingSamples> samples{};
  std::size_t count = 0;  // the oldest first
};

// Live bias measurement as the device reports it on its data pages.
struct BiasMeasurement {
  std::uint8_t status = 0;  // 0-4
  std::int16_t elapsedMinutes = 0;
  std::array<std::int16_t, 6> gradients{};  // hundredths of °/hr
  std::int16_t averageBias = 0;             // hundredths of °/hr
  std::int16_t movementPercent = 0;
};

struct MagCalEntry {
  std::int32_t done = 0;
  std::int16_t heading = 0;
  std::int16_t value = 0;
  std::uint8_t readings = 0;
};

// A bar on the progress canvas as drawn: its height in readings and its palette colour.
struct MagCalBar {
  std::uint8_t readings = 0;
  std::uint8_t colour = 0;
};

struct MagCalProgress {
  std::array<MagCalEntry, 360> entries{};
  std::int32_t packetCount = 0;
  std::int32_t lastDrawnHeading = 0;
  std::int32_t lastDrawnReadings = 0;
  std::int32_t statusCountdown = 0;  // seconds until the status text resets
  // What each heading's column of the progress canvas shows, oldest first, so that it can be
  // drawn again in another palette: a bar hides the bars of its column no taller than itself,
  // so a column holds at most one bar of each height.
  std::array<std::vector<MagCalBar>, 360> shownBars{};
  bool tableShown = false;  // the device's table is on the form's table canvas
};

// The main window's telemetry panel as the program knows it: a lamp for each device (uHM, uRT,
// uBX, NSG, uMK), the logging and output lamps, and a status row for each device (uHM, uRT,
// uBX, NSG, uMK). Whoever knows writes it; the display draws what changed since it last drew.
inline constexpr std::size_t kPanelLamps = 7;
inline constexpr std::size_t kPanelRows = 5;
struct PanelState {
  std::array<LampColour, kPanelLamps> lamps = {LampColour::Grey, LampColour::Grey, LampColour::Grey,
                                               LampColour::Grey, LampColour::Grey, LampColour::Grey,
                                               LampColour::Grey};
  std::array<std::string, kPanelRows> rows = {"waiting for data", "waiting for data", "not present",
                                              "waiting for data", "waiting for data"};
};

}  // namespace uhm
