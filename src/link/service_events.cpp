#include "link/service_events.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "core/device_identity.h"
#include "core/status_list.h"
#include "link/device_parameter_history.h"
#include "platform/port_names.h"
#include "protocol/json_text.h"

namespace uhm {
namespace {

// A new set of parameters is written once it has held this long: the data pages that carry
// them come one after another, each a few times a second.
constexpr std::int64_t kParametersSettleMs = 3000;
// A silence between frames counts as a gap when it is longer than this and four times the
// usual time between them, yet too short for the link to be lost.
constexpr std::int64_t kShortestGapMs = 500;
// A link session is written at its start and brought up to date this often: a gateway that
// runs for weeks, or one that loses its power, leaves its session in the history all the same.
constexpr std::int64_t kSessionUpdateMs = 5 * 60 * 1000;

std::string serialText(std::optional<std::int32_t> serial) {
  return serial ? std::to_string(*serial) : std::string();
}

// "COM1", with the device it opens: the port tells devices apart until they name themselves.
std::string sensorPortLabel(const App& app) {
  const int port = app.settings.sensorPort;
  const std::string name = "COM" + std::to_string(port);
  if (!app.sensorDeviceOverride.empty()) return name + "=simulated";
  const std::optional<std::string> device = portDevice(app.paths.settingsFolder, port);
  return device ? name + "=" + *device : name;
}

// Converts a monotonic arrival time to UTC by taking the frame's age off the present time. With
// UTC at 1000000 ms, a monotonic clock at 5000 and an arrival at 4800, the frame is 200 ms old and
// the result is 999800.
std::int64_t utcOfArrival(const App& app, std::int64_t monotonicMs) {
  return app.clock.utcMilliseconds() - (app.clock.monotonicMilliseconds() - monotonicMs);
}

std::string plural(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Said once: a failure to write the history.
void sayWriteFailure(App& app, const std::string& error) {
  ServiceHistoryProgress& p = app.historyProgress;
  if (!p.writeFailureSaid) {
    addTimedStatusLine(app, " Service history not written: " + error);
    p.writeFailureSaid = true;
  }
}

// The session under way as it stands: one event, at its first frame's time, written again
// with its counts as it goes.
void writeSession(App& app) {
  ServiceHistoryProgress& p = app.historyProgress;
  const NavState& s = app.state;
  const std::int64_t frames = s.goodPacketCount - p.sessionGoodAtStart;
  const std::int64_t crcErrors = s.badPacketCount - p.sessionBadAtStart;
  const std::int64_t lasted = p.sessionLastFrameUtcMs - p.sessionFirstFrameUtcMs;
  HistoryDevice device{std::string(dataSourceName(p.sessionDevice)),
                       p.sessionSerial >= 0 ? std::to_string(p.sessionSerial) : "",
                       sensorPortLabel(app)};
  if (!device.serial.empty()) device.portEventsFromUtcMs = p.sessionFirstFrameUtcMs;
  const std::string details = JsonObject()
                                  .text("session", p.sessionKey)
                                  .integer("firstFrameUtcMs", p.sessionFirstFrameUtcMs)
                                  .integer("lastFrameUtcMs", p.sessionLastFrameUtcMs)
                                  .integer("frames", frames)
                                  .integer("crcErrors", crcErrors)
                                  .integer("losses", p.sessionLosses)
                                  .integer("gaps", p.sessionGaps)
                                  .str();
  const std::string summary =
      "Link " + sessionLengthText(lasted) + ": " + plural(frames, "frame", "frames") + ", " +
      plural(crcErrors, "CRC error", "CRC errors") + ", " +
      plural(p.sessionLosses, "loss", "losses") +
      (p.sessionGaps > 0 ? ", " + plural(p.sessionGaps, "gap", "gaps") + " in the frames" : "");
  p.sessionWrittenMs = app.clock.monotonicMilliseconds();
  std::string error;
  if (!app.history->recordOrUpdate(device,
                                   {p.sessionFirstFrameUtcMs, "linkSession", summary, details},
                                   p.sessionLastFrameUtcMs, error)) {
    sayWriteFailure(app, error);
  }
}

// Sixteen hex digits, the session's own among every program's: the row it brings up to date.
std::string newSessionKey() {
  static std::mt19937_64 draw{std::random_device{}()};
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(draw()));
  return key;
}

void followGaps(ServiceHistoryProgress& p, std::int64_t arrivalMs) {
  if (p.sessionLastArrivalMs != 0 && arrivalMs > p.sessionLastArrivalMs) {
    const std::int64_t interval = arrivalMs - p.sessionLastArrivalMs;
    if (p.sessionUsualIntervalMs > 0 &&
        interval > std::max(kShortestGapMs, 4 * p.sessionUsualIntervalMs)) {
      ++p.sessionGaps;
    } else {
      p.sessionUsualIntervalMs =
          p.sessionUsualIntervalMs == 0 ? interval : (3 * p.sessionUsualIntervalMs + interval) / 4;
    }
  }
  p.sessionLastArrivalMs = arrivalMs;
}

void beginSession(App& app) {
  const NavState& s = app.state;
  ServiceHistoryProgress& p = app.historyProgress;
  p.sessionOpen = true;
  p.sessionKey = newSessionKey();
  p.sessionFirstFrameUtcMs = utcOfArrival(app, s.frameArrivalMs);
  p.sessionLastFrameUtcMs = p.sessionFirstFrameUtcMs;
  p.sessionLosses = 0;
  p.sessionGaps = 0;
  p.sessionLastArrivalMs = 0;
  p.sessionUsualIntervalMs = 0;
  p.sessionDevice = s.dataSource;
  p.sessionSerial = deviceSerialNumber(s).value_or(-1);
  writeSession(app);
}

void followParameters(App& app) {
  ServiceHistoryProgress& p = app.historyProgress;
  ParametersRead read = parametersRead(app.state);
  if (read.details.empty()) return;
  const std::int64_t now = app.clock.monotonicMilliseconds();
  if (read.details != p.parametersSeen) {
    p.parametersSeen = read.details;
    p.parametersSeenSinceMs = now;
    return;
  }
  if (p.parametersSeen == p.parametersWritten ||
      now - p.parametersSeenSinceMs < kParametersSettleMs)
    return;
  if (recordServiceEvent(app, historyDeviceOfRecordPages(app), "parametersRead",
                         std::move(read.summary), read.details)) {
    p.parametersWritten = p.parametersSeen;
  }
}

}  // namespace

HistoryDevice historyDeviceInHand(const App& app) {
  const NavState& s = app.state;
  HistoryDevice device{std::string(dataSourceName(s.dataSource)), serialText(deviceSerialNumber(s)),
                       sensorPortLabel(app)};
  const ServiceHistoryProgress& p = app.historyProgress;
  // What this unit wrote under the port before it named itself, in the session under way.
  if (!device.serial.empty() && p.sessionOpen && p.sessionDevice == s.dataSource) {
    device.portEventsFromUtcMs = p.sessionFirstFrameUtcMs;
  }
  return device;
}

HistoryDevice historyDeviceOfRecordPages(const App& app) {
  const NavState& s = app.state;
  const std::optional<DataSource> behind = unitBehindUbx(s);
  if (!behind) return historyDeviceInHand(app);
  // Its serial number as a uRT or uMK on its own gives it: in the first page, 0 until then.
  const std::optional<std::int32_t> serial =
      s.urtSerialNumber > 0 ? std::optional(s.urtSerialNumber) : std::nullopt;
  return {std::string(dataSourceName(*behind)), serialText(serial), sensorPortLabel(app)};
}

bool recordServiceEvent(App& app, std::string_view kind, std::string summary, std::string details) {
  return recordServiceEvent(app, historyDeviceInHand(app), kind, std::move(summary),
                            std::move(details));
}

bool recordServiceEvent(App& app, const HistoryDevice& device, std::string_view kind,
                        std::string summary, std::string details) {
  if (app.history == nullptr || device.type.empty()) return false;
  const HistoryEvent event{app.clock.utcMilliseconds(), std::string(kind), std::move(summary),
                           std::move(details)};
  std::string error;
  if (app.history->record(device, event, error)) return true;
  sayWriteFailure(app, error);
  return false;
}

void followServiceHistory(App& app) {
  if (app.history == nullptr) return;
  for (const std::string& news : app.history->takeNews())
    addTimedStatusLine(app, " " + news);
  const NavState& s = app.state;
  ServiceHistoryProgress& p = app.historyProgress;
  const bool flowing = s.linkState == LinkState::Flowing;
  if (p.sessionOpen && (s.linkState <= LinkState::Closed ||
                        (s.dataSource != DataSource::None && s.dataSource != p.sessionDevice))) {
    endLinkSession(app);
  }
  if (!p.sessionOpen) {
    if (flowing && s.dataSource != DataSource::None) {
      beginSession(app);
    } else {
      // Counted from here: the frames of the tick the session begins in belong to it.
      p.sessionGoodAtStart = s.goodPacketCount;
      p.sessionBadAtStart = s.badPacketCount;
    }
  }
  if (p.sessionOpen) {
    if (p.sessionFlowing && s.linkState == LinkState::Lost) ++p.sessionLosses;
    bool named = false;  // the device named its serial number: its session goes under it
    if (flowing) {
      followGaps(p, s.frameArrivalMs);
      p.sessionLastFrameUtcMs = utcOfArrival(app, s.frameArrivalMs);
      if (const auto serial = deviceSerialNumber(s); serial && *serial != p.sessionSerial) {
        named = p.sessionSerial < 0;
        p.sessionSerial = *serial;
      }
    }
    if (!flowing) p.sessionLastArrivalMs = 0;  // a loss is counted as one, not as a gap
    if (named || app.clock.monotonicMilliseconds() - p.sessionWrittenMs >= kSessionUpdateMs) {
      writeSession(app);
    }
  }
  p.sessionFlowing = flowing;
}

void followDeviceReports(App& app) {
  if (app.history == nullptr || app.state.linkState != LinkState::Flowing) return;
  followParameters(app);
  followBiasMeasurement(app);
}

void endLinkSession(App& app) {
  ServiceHistoryProgress& p = app.historyProgress;
  if (!p.sessionOpen) return;
  if (app.history != nullptr) writeSession(app);
  p.sessionOpen = false;
  p.sessionFlowing = false;
  const NavState& s = app.state;
  p.sessionGoodAtStart = s.goodPacketCount;
  p.sessionBadAtStart = s.badPacketCount;
  // Another session, maybe of another device, reports its parameters afresh.
  p.parametersWritten.clear();
  p.parametersSeen.clear();
  p.biasMeasurementStatus = -1;
}

void sayServiceHistoryNotice(App& app) {
  if (!app.historyNotice.empty()) addTimedStatusLine(app, " " + app.historyNotice);
}

// Fractions of a second are cut off, and a negative length, possible when the UTC clock is set
// back, counts as 0. 725000 ms is 725 s, giving "12 min 05 s"; 7380000 ms gives "2 h 03 min", with
// the seconds left out from one hour up.
std::string sessionLengthText(std::int64_t milliseconds) {
  const std::int64_t seconds = std::max<std::int64_t>(milliseconds, 0) / 1000;
  const auto twoDigits = [](std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  if (seconds < 60) return std::to_string(seconds) + " s";
  if (seconds < 3600) {
    return std::to_string(seconds / 60) + " min " + twoDigits(seconds % 60) + " s";
  }
  return std::to_string(seconds / 3600) + " h " + twoDigits(seconds / 60 % 60) + " min";
}

}  // namespace uhm
