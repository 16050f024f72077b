// What the views last drew, so each draws only what changed: memory of the display, the
// System Setup form and its Serial Ports page, the data forms and the calibration forms. The
// program's state (NavState) never holds it; only the views touch it.
#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/nav_records.h"
#include "core/trend_history.h"
#include "formats/display_preferences.h"
#include "formats/nav_settings.h"
#include "platform/serial_devices.h"
#include "platform/service_history.h"

namespace uhm {

enum class HeaveDirection { Zero, Up, Down };

// What each picture instrument of the main window shows, so it draws only on change.
struct InstrumentState {
  std::int32_t dialShown = -1;  // whole degrees of the dial picture on screen
  // Rotation of the dial in whole degrees, positive clockwise. Counted as an integer: a float
  // of revolutions gains 1/360 with a rounding error each time and a full turn reads 0.9.
  std::int32_t turnDegrees = 0;
  std::int32_t turnsShownTenths = 0;
  bool hsiFlagShown = false;
  bool freeFlagShown = false;
  std::int32_t pitchShown = -5;  // half degrees
  std::int32_t rollShown = -5;   // whole degrees
  std::int32_t heaveShownStep = 0;
  HeaveDirection heaveShownDirection = HeaveDirection::Zero;
};

inline constexpr int kSmallReadouts = 6;

// The five-character text and colour last drawn in one small readout; invalid matches nothing.
struct ReadoutCacheEntry {
  bool valid = false;
  std::array<char, 5> text{};
  std::int32_t colour = 0;
};

struct ReadoutState {
  std::int32_t headingShownTenths = 0;
  std::int32_t pitchShownTenths = 0;
  std::int32_t rollShownTenths = 0;
  std::int32_t heaveShownTenths = 0;
  std::int32_t temperatureShownTenths = 0;
  std::array<char, 16> magneticLabelText{};  // text last put into the magnetic heading label
  std::array<ReadoutCacheEntry, kSmallReadouts> cache{};
  ReadoutCacheEntry bigHeading{};          // what the big heading readout shows
  std::int32_t temperatureUnitShown = -1;  // the units of the unit pictures; -1 none yet
  std::int32_t heaveUnitShown = -1;
};

// What the System Setup form last drew of the state: its refresh draws only what changed, and
// a newly designed form draws everything.
struct SetupFormShown {
  bool drawn = false;
  std::array<std::int32_t, 9> lights{};  // lamp colours, in the form's order
  std::array<bool, 3> enabled{};         // Accept All, the output's and the log file's controls
  std::string liveOutput;
};

// What the main window's panel shows: as its control table creates it, until the display
// draws.
struct PanelShown {
  std::array<LampColour, kPanelLamps> lamps = PanelState{}.lamps;
  std::array<std::string, kPanelRows> rows = PanelState{}.rows;
  std::uint64_t statusLines = 0;  // of the status log, in the window's list
};

// A recording or a data log opened on the Trends form: shown in place of the live rings until
// the user goes back to them or closes the form (a day's log at 20 Hz is tens of MB of points).
struct OpenedTrends {
  std::unique_ptr<const TrendHistory> trends;
  std::int64_t epochOffsetMs = 0;  // a time of its rings plus this: milliseconds since 1970 UTC
  std::int64_t firstMs = 0;        // its first and last point's time
  std::int64_t lastMs = 0;
  std::string title;  // the file's name and what it holds
  std::string error;  // why it cannot be plotted; then it has no trends
};

// A file being read for the Trends form off the window's thread (a day's log at 20 Hz is
// 100 MB, seconds of work): what it gives is taken on a display tick.
struct TrendFileReading {
  std::string name;
  std::future<OpenedTrends> result;
  bool abandoned = false;  // the form closed meanwhile: what it gives is let go
};

// The Trends form: the span it shows, what it shows of it, and when it last drew.
struct TrendsView {
  int window = 1;  // the choice of span: 1 min, 10 min, 1 h
  // Paused (by the user, or by zooming or panning, or a file opened): the span stays where it
  // was, on the clock of the rings shown; live it ends now.
  bool paused = false;
  std::int64_t pausedFromMs = 0;
  std::int64_t pausedToMs = 0;
  bool wrapHeading = false;
  std::array<bool, kTrendSeriesCount> shown = {true, true, true, true, true, true, true, true};
  std::optional<std::int64_t> cursorMs;  // on the clock of the rings shown
  std::int64_t drawnAtMs = 0;            // the monotonic clock's; 0 never
  std::optional<OpenedTrends> opened;
  // While a file is read, and a file that could not be, said until the user's next step.
  std::optional<TrendFileReading> reading;
  std::string notice;
};

// The Service History form: the devices and events it lists, in their order (newest first),
// the ones chosen, and the calibration chosen to compare the others with.
struct ServiceHistoryView {
  std::vector<HistoryDeviceRow> devices;
  std::vector<HistoryEvent> events;
  int device = -1;
  int event = -1;
  std::optional<HistoryEvent> comparedWith;
  std::int64_t revision = 0;     // the history's, when last read
  std::int64_t checkedAtMs = 0;  // when the revision was last asked
  bool countShown = false;       // the status line holds the count of devices, not a button's
};

struct ViewMemory {
  PanelShown panel;
  InstrumentState instruments;
  ReadoutState readouts;

  // The data forms: the uHM form's packet-type lamps (0: none yet), the primary mode the uBX
  // form's picture shows.
  std::uint8_t uhmPacketTypeShown = 0;
  std::optional<std::int32_t> ubxModeShown;

  // System Setup: what it drew, whether it has changes to save, and the settings it opened
  // with (what Cancel goes back to).
  SetupFormShown setupShown;
  bool setupChangesPending = false;
  NavSettings settingsAtOpening;

  // The Serial Ports page: the devices it lists, in its order, and the search findings listed.
  std::vector<SerialDeviceInfo> portsFormDevices;
  std::size_t searchFindingsShown = 0;

  // The palettes the calibration form's progress canvas and the uMK form's canvases were
  // painted in.
  DisplayPalette calibrationProgressPalette = DisplayPalette::Day;
  DisplayPalette magCalCanvasPalette = DisplayPalette::Day;

  TrendsView trends;
  ServiceHistoryView serviceHistory;
};

}  // namespace uhm
