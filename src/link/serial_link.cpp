#include "link/serial_link.h"

#include <array>
#include <string>

#include "core/form_names.h"
#include "core/panel_lamps.h"
#include "core/picture_set.h"
#include "core/status_list.h"
#include "formats/setting_choices.h"
#include "link/service_events.h"
#include "link/supervision.h"
#include "platform/port_names.h"

namespace uhm {
namespace {

constexpr int kOpenSettleMs = 250;
constexpr int kSensorCloseMs = 1000;
constexpr int kOutputCloseMs = 250;
constexpr int kRateChangeSettleMs = 50;
// Used for any rate index outside the tables, so a bad setting still gives a usable line.
constexpr int kDefaultBaud = 19200;
// Kept apart from the default: calibration input runs at this rate whatever output rate the
// settings hold.
constexpr int kCalibrationBaud = 19200;

constexpr std::array<const char*, 4> kSensorRateNames = {"48k", "96k", "19k2", "38k4"};
constexpr std::array<const char*, 6> kOutputRateNames = {"48k",  "96k",  "19k2",
                                                         "38k4", "57k6", "115k2"};
static_assert(kSensorRateNames.size() == kSensorBauds.size());
static_assert(kOutputRateNames.size() == kOutputBauds.size());

// Starts with a space because it is appended directly to the COM name in the three failure
// messages.
constexpr const char* kPortMayBeInUse =
    " but this port could not be opened!||The port may not exist, or may already be open or in "
    "use by another application.";

// The array is passed only so that its size can be deduced. N is converted to int to keep the
// comparison signed: for four rates 0 to 3 pass, while -1 and 4 do not.
template <std::size_t N>
bool inTable(const std::array<int, N>&, int index) {
  return index >= 0 && index < static_cast<int>(N);
}

std::string comName(int port) {
  return "COM" + std::to_string(port);
}

// What to do about a port that did not open: the window's advice, or without a window the
// files that name the port and its device (or the group that gives the right to open it).
// A device this user may not open is not cured by another port: the window's own advice
// stands, and a line of ours after it says what is wrong.
std::string portAdvice(const App& app, int port, std::string_view key,
                       std::string_view windowAdvice) {
  const std::optional<std::string> device = portDevice(app.paths.settingsFolder, port);
  const bool refused = device && lacksPortPermission(*device);
  if (!app.run.headless) {
    return std::string(windowAdvice) +
           (refused ? "||" + *device +
                          " may not be opened by this user: add yourself to the dialout group "
                          "and log in again."
                    : "");
  }
  if (refused) return "||Add the user this runs as to the dialout group.";
  return "||Set " + std::string(key) + " in Configs/gateway.cfg, or the device of " +
         comName(port) + " in Configs/serialports.cfg.";
}

// The override replaces the device of the sensor slot only; the output slot is looked up by port
// number even while the sensor is simulated. Nothing is returned when the number maps to no
// device.
std::optional<std::string> deviceOf(const App& app, PortSlot slot, int port) {
  const bool simulated = slot == PortSlot::Sensor && !app.sensorDeviceOverride.empty();
  return simulated ? app.sensorDeviceOverride : portDevice(app.paths.settingsFolder, port);
}

// Opens a slot on a device (none: the port number maps to nothing), then lets the line settle
// and drains it.
bool openAndSettle(App& app, PortSlot slot, int port, const std::optional<std::string>& device,
                   const LineSettings& line) {
  if (!device) return false;
  if (!app.ports.open(slot, *device, line)) {
    // Only a permission problem is explained here, since the user can cure it. Other failures are
    // left for the caller to report.
    if (lacksPortPermission(*device)) {
      addTimedStatusLine(app, " " + comName(port) + " " + *device +
                                  ": no permission: add yourself to the dialout group");
    }
    return false;
  }
  // Draining comes after the wait, so bytes that arrived while the line was settling are dropped
  // with the rest and reading begins with fresh input.
  app.ports.waitAndDrain(slot, kOpenSettleMs);
  return true;
}

// Only the rate comes from the settings; the other fields keep the defaults of LineSettings.
LineSettings sensorLine(const NavSettings& settings) {
  LineSettings line;
  line.baud = sensorBaudRate(settings.sensorBaud);
  return line;
}

LineSettings outputLine(const NavSettings& settings) {
  // The rate must be set after the format, because outputLineFormat returns a baud of 0 as a
  // placeholder. An unknown format index falls back to the default LineSettings.
  LineSettings line = outputLineFormat(settings.outputLineFormat).value_or(LineSettings{});
  line.baud = outputBaudRate(settings.outputBaud);
  return line;
}

}  // namespace

// Uses the same lookup as openSensorPort, so the name shown is that of the device an open would
// use.
std::string sensorDeviceName(const App& app) {
  return deviceOf(app, PortSlot::Sensor, app.settings.sensorPort).value_or(std::string());
}

int sensorBaudRate(int index) {
  return inTable(kSensorBauds, index) ? kSensorBauds[static_cast<std::size_t>(index)]
                                      : kDefaultBaud;
}

int sensorRateIndex(int baud) {
  for (std::size_t i = 0; i < kSensorBauds.size(); ++i) {
    if (kSensorBauds[i] == baud) return static_cast<int>(i);
  }
  return -1;
}

bool isSensorRate(int index) {
  return inTable(kSensorBauds, index);
}

bool isOutputRate(int index) {
  return inTable(kOutputBauds, index);
}

std::string_view sensorRateName(int index) {
  return inTable(kSensorBauds, index) ? kSensorRateNames[static_cast<std::size_t>(index)] : "";
}

std::string_view outputRateName(int index) {
  return inTable(kOutputBauds, index) ? kOutputRateNames[static_cast<std::size_t>(index)] : "";
}

int outputBaudRate(int index) {
  return inTable(kOutputBauds, index) ? kOutputBauds[static_cast<std::size_t>(index)]
                                      : kDefaultBaud;
}

// The baud of 0 is no usable rate: whoever opens a port with the result must fill it in first, as
// outputLine does.
std::optional<LineSettings> outputLineFormat(int index) {
  switch (index) {
    case kLineN81:
      return LineSettings{0, 8, Parity::None, 1};
    case kLineO82:
      return LineSettings{0, 8, Parity::Odd, 2};
    case kLineE71:
      return LineSettings{0, 7, Parity::Even, 1};
    default:
      return std::nullopt;
  }
}

// ---------------------------------------------------------------- sensor port

bool openSensorPort(App& app) {
  const int port = app.settings.sensorPort;
  // The status lines keep saying COMn; the trace says where the bytes really come from.
  if (!app.sensorDeviceOverride.empty()) {
    app.kit.trace(comName(port) + " is the simulated sensor at " + app.sensorDeviceOverride +
                  " for this run");
  }
  if (!openAndSettle(app, PortSlot::Sensor, port, deviceOf(app, PortSlot::Sensor, port),
                     sensorLine(app.settings))) {
    return false;
  }
  // Reset only after a successful open and its settling time, so the silence count starts when
  // data can be expected. The link state is left alone, which lets reopenVanishedSensorPort keep
  // the link at Lost until frames return.
  app.state.commsWatchdog = 0;
  return true;
}

// The session is ended first, while the settings still name this port, because its history entry
// carries the port's label. The link state is not changed here; switchSensorPort sets it
// afterwards.
void closeSensorPort(App& app) {
  endLinkSession(app);
  app.ports.waitAndDrain(PortSlot::Sensor, kSensorCloseMs);
  app.ports.close(PortSlot::Sensor);
  // A flag left standing would make reopenVanishedSensorPort open a port that was closed on
  // purpose.
  app.state.sensorPortVanished = false;
}

// The new rate index must already be in the settings. On a refusal the function returns before the
// wait and the watchdog reset, so the caller can put the old index back.
bool applySensorRate(App& app) {
  if (!app.ports.setLineSettings(PortSlot::Sensor, sensorLine(app.settings))) return false;
  app.ports.waitAndDrain(PortSlot::Sensor, kRateChangeSettleMs);
  app.state.commsWatchdog = 0;
  return true;
}

bool switchSensorPort(App& app, int newPort) {
  // Must come before the settings change: closing writes the session to the history under the port
  // number still in the settings.
  if (app.state.linkState > LinkState::Closed) closeSensorPort(app);
  app.settings.sensorPort = newPort;
  app.state.linkState = LinkState::Closed;
  // Another port may carry another device: nothing the last one said is known of it.
  forgetSensorValues(app.state);
  app.state.dataSource = DataSource::None;
  app.state.headingState = HeadingState::None;
  // The link state was set to Closed above and now moves to Waiting or OpenFailed. Telling the
  // user about a failure is left to the caller, with showSensorPortFailure.
  const bool opened = openSensorPort(app);
  app.state.linkState = opened ? LinkState::Waiting : LinkState::OpenFailed;
  return opened;
}

void showSensorPortFailure(App& app, std::string_view formName) {
  app.kit.messageBox(formName,
                     "{!}Attempted to open serial port " + comName(app.settings.sensorPort) +
                         kPortMayBeInUse +
                         portAdvice(app, app.settings.sensorPort, "sensor-port",
                                    "||Go to Setup and try changing to a different port."),
                     "COM port open failed!", BoxButtons::Ok);
}

void openSensorPortAtStartup(App& app) {
  // Only a convenience for the user: without it every port opens its default device.
  static_cast<void>(ensurePortMapFile(app.paths.settingsFolder));
  for (const std::string& problem : portMapFileProblems(app.paths.settingsFolder))
    addTimedStatusLine(app, " " + problem);
  const std::string port = " " + comName(app.settings.sensorPort);
  if (!openSensorPort(app)) {
    app.state.linkState = LinkState::OpenFailed;
    addTimedStatusLine(app, port + " open Failed!");
    showSensorPortFailure(app, kMainForm);
    return;
  }
  app.state.linkState = LinkState::Waiting;
  app.state.givenValues = 0;
  app.state.dataPagesSeen = 0;
  addTimedStatusLine(app, port + " opened OK.");
  const int baud = app.settings.sensorBaud;
  if (inTable(kSensorBauds, baud)) {
    addStatusLine(app, "Baud-rate set to " +
                           std::to_string(kSensorBauds[static_cast<std::size_t>(baud)]) + ",n,8,1");
  }
  addTimedStatusLine(app, " Waiting for first data...");
}

// The flag remembers the loss between calls: it is cleared only when an open succeeds, so a failed
// attempt is repeated on the next cycle. The port is closed directly, not through closeSensorPort,
// so the link session stays open and the outage counts as a loss within it.
void reopenVanishedSensorPort(App& app) {
  NavState& s = app.state;
  if (app.ports.deviceLost(PortSlot::Sensor)) s.sensorPortVanished = true;
  if (s.sensorPortVanished == 0) return;
  app.ports.close(PortSlot::Sensor);
  if (openSensorPort(app)) s.sensorPortVanished = false;
}

void reportPortNotices(App& app) {
  for (const PortSlot slot : {PortSlot::Sensor, PortSlot::Output}) {
    const int port = slot == PortSlot::Sensor ? app.settings.sensorPort : app.settings.outputPort;
    for (const std::string& notice : app.ports.takeNotices(slot))
      addTimedStatusLine(app, " " + comName(port) + " " + notice);
  }
}

// ---------------------------------------------------------------- output port

bool openOutputPort(App& app) {
  const int port = app.settings.outputPort;
  return openAndSettle(app, PortSlot::Output, port, deviceOf(app, PortSlot::Output, port),
                       outputLine(app.settings));
}

// Borrows the output slot and the output port's COM number, but neither its rate nor its line
// format. A simulated reference replaces only the device; the COM number still appears in the
// messages.
bool openCalibrationPort(App& app) {
  LineSettings line;
  line.baud = kCalibrationBaud;
  const int port = app.settings.outputPort;
  if (app.referenceDeviceOverride.empty()) {
    return openAndSettle(app, PortSlot::Output, port, deviceOf(app, PortSlot::Output, port), line);
  }
  app.kit.trace(comName(port) + " is the simulated reference at " + app.referenceDeviceOverride +
                " for this run");
  return openAndSettle(app, PortSlot::Output, port, app.referenceDeviceOverride, line);
}

// Unlike closeSensorPort, this also sets the port state, so callers need not.
void closeOutputPort(App& app) {
  app.ports.waitAndDrain(PortSlot::Output, kOutputCloseMs);
  app.ports.close(PortSlot::Output);
  app.state.outputPortState = PortState::Closed;
}

bool applyOutputLine(App& app) {
  if (!app.ports.setLineSettings(PortSlot::Output, outputLine(app.settings))) return false;
  app.ports.waitAndDrain(PortSlot::Output, kRateChangeSettleMs);
  return true;
}

bool switchOutputPort(App& app, int newPort) {
  // Relies on the order of PortState: values above Closed are taken to need closing first.
  if (app.state.outputPortState > PortState::Closed) closeOutputPort(app);
  app.settings.outputPort = newPort;
  const bool opened = openOutputPort(app);
  app.state.outputPortState = opened ? PortState::Open : PortState::OpenFailed;
  return opened;
}

void showOutputPortFailure(App& app, std::string_view formName, bool afterPortChange) {
  const std::string opening = afterPortChange ? "{!}Attempted to open serial port "
                                              : "{!}Attempted to open TPO serial port ";
  app.kit.messageBox(formName,
                     opening + comName(app.settings.outputPort) + kPortMayBeInUse +
                         portAdvice(app, app.settings.outputPort, "output-port",
                                    "||Try changing to a different port."),
                     "TPO COM port open failed!", BoxButtons::Ok);
}

// Names the output port because calibration input is read through it, hence the advice to change
// the Third Party Serial Port.
void showCalibrationPortFailure(App& app, std::string_view formName) {
  app.kit.messageBox(formName,
                     "{!}Attempted to open uRT/uMK CAL serial port " +
                         comName(app.settings.outputPort) + kPortMayBeInUse +
                         "||Try changing to a different port (change the Third Party Serial "
                         "Port).",
                     "Calibration COM port open failed!", BoxButtons::Ok);
}

}  // namespace uhm
