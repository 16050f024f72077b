// A device's service history written out: as one JSON document (the export's and
// `uhmnav --history SERIAL --json`'s), as CSV for a spreadsheet, and as the lines the command
// line prints.
//
// The JSON's fields keep their names from version to version:
//   {"format":"uhmnav-service-history","version":1,
//    "device":{"type":"uHM","serial":"1234","port":"COM1=/dev/ttyUSB0",
//              "firstSeen":"2026-12-18T09:00:00.000Z","lastSeen":"..."},
//    "events":[{"time":"2026-12-18T09:00:05.120Z","kind":"calibration",
//               "summary":"Calibration: ...","details":{...}}, ...]}
#pragma once

#include <string>
#include <vector>

#include "platform/service_history.h"

namespace uhm {

inline constexpr int kServiceHistoryExportVersion = 1;

std::string serviceHistoryJson(const HistoryDeviceRow& device,
                               const std::vector<HistoryEvent>& events);
// "time,kind,summary,details" and a row per event, oldest first; fields quoted as RFC 4180.
std::string serviceHistoryCsv(const std::vector<HistoryEvent>& events);

// "2026-12-18 09:00:05": a record's time in UTC, to the second, for people.
std::string historyTimeText(std::int64_t utcMs);
// "uHM 1234 (COM1=/dev/ttyUSB0)", or "uHM on COM1" before it named its serial number.
std::string historyDeviceName(const HistoryDevice& device);
// The devices, one line each, the one seen last first: name, last seen, events, last event.
std::string historyDevicesText(const std::vector<HistoryDeviceRow>& devices);
// One device's events, a line each, oldest first.
std::string historyEventsText(const HistoryDeviceRow& device,
                              const std::vector<HistoryEvent>& events);

}  // namespace uhm
