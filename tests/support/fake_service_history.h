// A service history in memory: what was recorded, for whom, in order; and a failure to give.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/service_history.h"

namespace uhm::test {

class FakeServiceHistory final : public ServiceHistory {
 public:
  bool record(const HistoryDevice& device, const HistoryEvent& event, std::string& error) override {
    if (!failWith.empty()) {
      error = failWith;
      return false;
    }
    recorded.emplace_back(device, event);
    return true;
  }
  // The event of the same kind, time and device type replaced (its device too: a serial
  // number named since), or recorded.
  bool recordOrUpdate(const HistoryDevice& device, const HistoryEvent& event, std::int64_t,
                      std::string& error) override {
    if (!failWith.empty()) {
      error = failWith;
      return false;
    }
    for (auto& [kept, keptEvent] : recorded) {
      if (keptEvent.kind == event.kind && keptEvent.utcMilliseconds == event.utcMilliseconds &&
          kept.type == device.type && sessionOf(keptEvent) == sessionOf(event)) {
        kept = device;
        keptEvent = event;
        ++writes;
        return true;
      }
    }
    recorded.emplace_back(device, event);
    return true;
  }
  // Every write changes it, as another program's would.
  std::int64_t revision() override { return static_cast<std::int64_t>(recorded.size()) + writes; }
  std::int64_t writes = 0;  // events brought up to date in place
  // The details' "session" member, as written by the program's JSON.
  static std::string sessionOf(const HistoryEvent& event) {
    const std::size_t at = event.details.find("\"session\":\"");
    if (at == std::string::npos) return {};
    const std::size_t from = at + 11;
    return event.details.substr(from, event.details.find('"', from) - from);
  }
  // One row per device recorded, numbered from 1 in the order first recorded; the one with
  // the newest event first.
  std::vector<HistoryDeviceRow> devices() override {
    std::vector<HistoryDeviceRow> rows;
    for (const auto& [device, event] : recorded) {
      auto row = std::find_if(rows.begin(), rows.end(), [&](const HistoryDeviceRow& r) {
        return r.device.type == device.type && r.device.serial == device.serial &&
               r.device.port == device.port;
      });
      if (row == rows.end()) {
        rows.push_back({static_cast<std::int64_t>(rows.size()) + 1,
                        device,
                        event.utcMilliseconds,
                        event.utcMilliseconds,
                        0,
                        {}});
        row = rows.end() - 1;
      }
      row->lastSeenMs = std::max(row->lastSeenMs, event.utcMilliseconds);
      ++row->events;
      row->lastKind = event.kind;
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.lastSeenMs > b.lastSeenMs; });
    return rows;
  }
  std::vector<HistoryEvent> events(std::int64_t deviceId) override {
    std::vector<HistoryEvent> found;
    for (const HistoryDeviceRow& row : devices()) {
      if (row.id != deviceId) continue;
      for (const auto& [device, event] : recorded) {
        if (device.type == row.device.type && device.serial == row.device.serial &&
            device.port == row.device.port) {
          found.push_back(event);
        }
      }
    }
    return found;
  }

  // The recorded events of one kind, oldest first.
  std::vector<HistoryEvent> ofKind(const std::string& kind) const {
    std::vector<HistoryEvent> found;
    for (const auto& [device, event] : recorded) {
      if (event.kind == kind) found.push_back(event);
    }
    return found;
  }

  std::vector<std::pair<HistoryDevice, HistoryEvent>> recorded;
  std::string failWith;  // non-empty: every record fails with this reason
};

}  // namespace uhm::test
