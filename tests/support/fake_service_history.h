// A service history in memory: what was recorded, for whom, in order; and a failure to give.
#pragma once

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
  std::vector<HistoryDeviceRow> devices() override { return {}; }
  std::vector<HistoryEvent> events(std::int64_t) override { return {}; }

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
