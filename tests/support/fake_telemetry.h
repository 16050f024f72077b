// A telemetry publisher that keeps what it is given, and tells the news a test gives it.
#pragma once

#include <string>
#include <vector>

#include "platform/telemetry_publisher.h"

namespace uhm::test {

class FakeTelemetry final : public TelemetryPublisher {
 public:
  bool start(const TelemetrySession& given, std::string& error) override {
    if (!refusal.empty()) {
      error = refusal;
      return false;
    }
    session = given;
    isRunning = true;
    ++starts;
    return true;
  }
  void stop() override { isRunning = false; }
  bool running() const override { return isRunning; }
  void publishState(std::string message) override { states.push_back(std::move(message)); }
  void publishEvent(std::string message) override { events.push_back(std::move(message)); }
  std::vector<std::string> takeNews() override { return std::exchange(news, {}); }

  std::string refusal;  // start() fails with this when set
  TelemetrySession session;
  bool isRunning = false;
  int starts = 0;
  std::vector<std::string> states;
  std::vector<std::string> events;
  std::vector<std::string> news;
};

}  // namespace uhm::test
