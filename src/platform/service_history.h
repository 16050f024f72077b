// The service history: every device the program has seen, and what was measured, changed and
// sent on each, kept from run to run. Plain records here; how they are kept (SQL) stays behind
// the interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace uhm {

// A device as the history knows it: its type, and its serial number once it has named one;
// until then the port it was on tells one device from another.
struct HistoryDevice {
  std::string type;    // "uHM", "uRT", "uMK", "uBX"
  std::string serial;  // empty: not named yet
  std::string port;    // "COM1", "COM3=rfc2217://10.1.1.5:4001", ...
  // With a serial number: the events filed under the port (as a device of this type that had
  // not named itself) from this time on are this unit's, made in the link session in which it
  // named itself. Earlier ones stay under the port: another unit may have been on it then.
  // None: nothing under the port is known to be this unit's.
  std::optional<std::int64_t> portEventsFromUtcMs = std::nullopt;
};

struct HistoryEvent {
  std::int64_t utcMilliseconds = 0;
  std::string kind;     // "calibration", "tableSent", "parameterSent", "linkSession", ...
  std::string summary;  // one line for the device's time line
  std::string details;  // JSON with the event's figures, under stable field names
};

struct HistoryDeviceRow {
  std::int64_t id = 0;
  HistoryDevice device;
  std::int64_t firstSeenMs = 0;
  std::int64_t lastSeenMs = 0;
  std::int64_t events = 0;
  std::string lastKind;  // of its newest event
};

class ServiceHistory {
 public:
  virtual ~ServiceHistory() = default;
  // Records `event` for `device`, all of it or nothing; false with the reason when it could not
  // be written (the program goes on without it). A device that now names its serial number
  // takes over the events it had under its port in the same link session
  // (HistoryDevice::portEventsFromUtcMs).
  virtual bool record(const HistoryDevice& device, const HistoryEvent& event,
                      std::string& error) = 0;
  // The device's event of the same kind, time and details' "session" brought up to date (its
  // summary and details replaced), or recorded when there is none: an event under way (a link
  // session, written at its start and again as it goes), the device seen at `seenUtcMs`.
  virtual bool recordOrUpdate(const HistoryDevice& device, const HistoryEvent& event,
                              std::int64_t seenUtcMs, std::string& error) = 0;
  // The devices seen, the one seen last first.
  virtual std::vector<HistoryDeviceRow> devices() = 0;
  // One device's events, oldest first.
  virtual std::vector<HistoryEvent> events(std::int64_t deviceId) = 0;
  // A number that changes whenever an event has been written since it was last asked, by this
  // program or another on the same history: a form that shows the history reads it again then.
  virtual std::int64_t revision() { return 0; }
  // What happened to writes since the last call, for the status list (a history that writes
  // later than it is asked to), oldest first.
  virtual std::vector<std::string> takeNews() { return {}; }
  // At the end: writes what is still to be written, as far as it can; what could not be, and
  // why; empty when nothing is left.
  virtual std::string finishWrites() { return {}; }
};

}  // namespace uhm
