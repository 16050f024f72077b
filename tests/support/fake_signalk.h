// A Signal K network that keeps what it is given, in order, and has the readers and the news a
// test gives it.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/signalk_network.h"

namespace uhm::test {

class FakeSignalK final : public SignalKNetwork {
 public:
  bool start(const NetworkConfig& given, std::string& error) override {
    config = given;
    isRunning = true;
    if (!refusal.empty()) error = refusal;
    return refusal.empty();
  }
  void stop() override { isRunning = false; }
  bool running() const override { return isRunning; }
  void send(std::string_view delta) override {
    if (!delta.empty()) sent.emplace_back(delta);
  }
  bool newReaders() const override { return readerWaiting; }
  void greet(std::span<const std::string> deltas) override {
    readerWaiting = false;
    greetings.emplace_back(deltas.begin(), deltas.end());
    sent.push_back("(greeting)");
  }
  void greetAllAgain() override { readerWaiting = true; }
  std::vector<std::string> takeNews() override { return std::exchange(news, {}); }

  // The deltas sent holding `text`, oldest first.
  std::vector<std::string> sentWith(const std::string& text) const {
    std::vector<std::string> found;
    std::copy_if(sent.begin(), sent.end(), std::back_inserter(found),
                 [&](const std::string& d) { return d.find(text) != std::string::npos; });
    return found;
  }

  std::string refusal;  // start() says this, and the UDP side runs on
  NetworkConfig config;
  bool isRunning = false;
  bool readerWaiting = false;
  std::vector<std::string> sent;  // deltas, and "(greeting)" where one went
  std::vector<std::vector<std::string>> greetings;
  std::vector<std::string> news;
};

}  // namespace uhm::test
