/*
 * Builds a program on fakes in a temporary folder and deletes that folder with the object. Kit and
 * ports write to one shared journal, so the order of events across both can be compared. Settings
 * have to be stored before start() for the start-up to find them.
 */
#include "test_app.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "formats/settings_record.h"
#include "setup/settings_file.h"
#include "state_dump.h"

namespace uhm::test {
namespace {

std::filesystem::path makeHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "uhmnav-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern holds the real folder name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

TestApp::TestApp()
    : home(makeHome()),
      app(std::make_unique<App>(kit, ports, clock, Paths::under(home, home))),
      client(*app) {
  kit.journal = &journal;
  ports.journal = &journal;
}

TestApp::~TestApp() {
  // With an error code a failed removal does not throw out of the destructor.
  std::error_code error;
  std::filesystem::remove_all(home, error);
}

void TestApp::storeSettings() {
  std::filesystem::create_directories(app->paths.settingsFolder);
  const SettingsRecord record = encodeSettings(app->settings);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // anything loads it.
  std::ofstream(settingsFilePath(*app), std::ios::binary)
      .write(reinterpret_cast<const char*>(record.data()),
             static_cast<std::streamsize>(record.size()));
}

void TestApp::start() {
  kit.run(client);
}

void TestApp::openSensorLink() {
  ports.open(PortSlot::Sensor, "/dev/fake-sensor", LineSettings{});
  app->state.linkState = LinkState::Waiting;
}

std::vector<std::string> TestApp::statusLines() const {
  return shownLines(app->statusLog);
}

void TestApp::ticks(int timerId, int count) {
  for (int i = 0; i < count; ++i)
    kit.tick(timerId);
}

}  // namespace uhm::test
