// A whole program over fakes: the App context, its kit client, and helpers to start it and
// drive its timers.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_client.h"
#include "core/app.h"
#include "fake_clock.h"
#include "fake_kit.h"
#include "fake_ports.h"

namespace uhm::test {

struct TestApp {
  TestApp();
  ~TestApp();
  TestApp(const TestApp&) = delete;
  TestApp& operator=(const TestApp&) = delete;

  // Writes app->settings as the settings file the start-up will load.
  void storeSettings();

  // Runs the start routine as the kit would at program start.
  void start();
  // Opens the fake sensor port and marks the link as open, as a successful start-up would.
  void openSensorLink();
  void ticks(int timerId, int count);

  std::filesystem::path home;  // a fresh program folder of its own, removed afterwards
  FakeKit kit;
  FakePorts ports;
  FakeClock clock;
  std::unique_ptr<App> app;
  AppClient client;
  // What the kit and the ports did, in order (unloads, timer stops, port opens, waits, closes).
  std::vector<std::string> journal;

  NavState& state() { return app->state; }
  // The status log's kept lines, as the window's list shows them.
  std::vector<std::string> statusLines() const;
};

}  // namespace uhm::test
