// The sensor search over scripted ports: a device sends frames only at its own rate and line
// format and line noise at every other, as a real line does; busy, forbidden and missing
// ports are not listened to; every port is left closed.
#include "link/sensor_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "protocol/byte_order.h"
#include "protocol/frame_types.h"
#include "protocol/link_crc.h"
#include "scripted_probe.h"

namespace uhm {
namespace {

using test::ScriptedPort;
using test::ScriptedProbe;

std::vector<SearchFinding> runSearch(ScriptedProbe& probe, test::FakeClock& clock,
                                     const std::vector<SearchCandidate>& candidates) {
  SensorSearch search(probe, clock, candidates);
  int steps = 0;
  while (search.step() && ++steps < 100000) {
  }
  EXPECT_FALSE(probe.isOpen());
  return search.findings();
}

TEST(SensorSearchTest, EachPortIsToldAsItIs) {
  test::FakeClock clock;
  ScriptedProbe probe(clock);
  probe.ports["/dev/ttyUSB0"] = {ProbeOpen::Opened, true, 9600, {9600, 8, Parity::Odd, 2}};
  probe.ports["/dev/ttyS0"] = {ProbeOpen::Opened, false};
  probe.ports["/dev/ttyS1"] = {ProbeOpen::Opened, true, 1, {}};  // noise at every rate
  probe.ports["/dev/ttyUSB1"] = {ProbeOpen::Busy};
  probe.ports["/dev/ttyUSB2"] = {ProbeOpen::NoPermission};
  probe.ports["/dev/ttyS9"] = {ProbeOpen::Missing};
  probe.ports["/dev/ttyACM0"] = {ProbeOpen::Opened, true, 19200, {19200, 8, Parity::None, 1}};
  const std::vector<SearchFinding> findings = runSearch(probe, clock,
                                                        {{"COM1", "/dev/ttyUSB0"},
                                                         {"COM2", "/dev/ttyS0"},
                                                         {"COM3", "/dev/ttyS1"},
                                                         {"COM4", "/dev/ttyUSB1"},
                                                         {"COM5", "/dev/ttyUSB2"},
                                                         {"COM6", "/dev/ttyS9"},
                                                         {"", "/dev/ttyACM0"}});
  std::vector<std::string> told;
  for (const SearchFinding& finding : findings)
    told.push_back(describeFinding(finding));
  EXPECT_EQ(told, (std::vector<std::string>{
                      "COM1 /dev/ttyUSB0: uHM at 9600 baud, O,8,2",
                      "COM2 /dev/ttyS0: nothing received",
                      "COM3 /dev/ttyS1: bytes but no frames at any rate (noise, or another kind "
                      "of device)",
                      "COM4 /dev/ttyUSB1: busy (in use by another program), not tried",
                      "COM5 /dev/ttyUSB2: no permission: add yourself to the dialout group",
                      "COM6 /dev/ttyS9: not present",
                      "/dev/ttyACM0: uHM at 19200 baud, N,8,1",
                  }));
  EXPECT_EQ(findings[0].line.baud, 9600);
  EXPECT_EQ(findings[0].line.parity, Parity::Odd);

  // The rates in order, each in every format, until the frames pass; a silent line is heard
  // once; a port that will not open is tried once.
  const auto triedOn = [&](const std::string& device) {
    std::vector<std::string> tried;
    for (const std::string& attempt : probe.attempts) {
      if (attempt.rfind(device + " ", 0) == 0) tried.push_back(attempt.substr(device.size() + 1));
    }
    return tried;
  };
  EXPECT_EQ(triedOn("/dev/ttyUSB0"),
            (std::vector<std::string>{"19200 N,8,1", "19200 O,8,2", "19200 E,7,1", "9600 N,8,1",
                                      "9600 O,8,2"}));
  EXPECT_EQ(triedOn("/dev/ttyS0").size(), 1u);
  EXPECT_EQ(triedOn("/dev/ttyS1").size(), 12u);
  EXPECT_EQ(triedOn("/dev/ttyS1").back(), "4800 E,7,1");
  EXPECT_TRUE(triedOn("/dev/ttyUSB1").empty());
  // Each port is opened once, its rates and formats set on the one open, so its lines are not
  // pulsed and nothing waiting on it is dropped between tries.
  for (const auto& [device, opens] : probe.opens)
    EXPECT_EQ(opens, 1) << device;
}

// Frames that do not tell the device (a page, an answer) do not end the search: it listens on
// for one that does, and names the device.
TEST(SensorSearchTest, ListensOnUntilAFrameTellsTheDevice) {
  test::FakeClock clock;
  ScriptedProbe probe(clock);
  ScriptedPort pagesFirst{ProbeOpen::Opened, true, 19200, {19200, 8, Parity::None, 1}};
  pagesFirst.pagesFirst = 3;
  probe.ports["/dev/ttyUSB0"] = pagesFirst;
  const std::vector<SearchFinding> findings = runSearch(probe, clock, {{"COM1", "/dev/ttyUSB0"}});
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(describeFinding(findings[0]), "COM1 /dev/ttyUSB0: uHM at 19200 baud, N,8,1");
}

// Device-server ports of the port map: a raw one is listened to once, at whatever the server
// sends; one with RFC 2217 has its rates tried like a local port; one that will not let us in
// says why rather than "nothing received".
TEST(SensorSearchTest, ADeviceServersPortsAreListenedToAsTheyCan) {
  test::FakeClock clock;
  ScriptedProbe probe(clock);
  ScriptedPort raw;
  raw.lineAtServer = true;
  probe.ports["tcp://10.1.1.5:4001"] = raw;
  ScriptedPort rawNoise = raw;
  rawNoise.noiseOnly = true;
  probe.ports["tcp://10.1.1.5:4003"] = rawNoise;
  probe.ports["rfc2217://10.1.1.5:4002"] = {
      ProbeOpen::Opened, true, 9600, {9600, 8, Parity::None, 1}};
  // Across a slow link: the server's answer to each rate takes longer than a rate is listened
  // to; the listening starts when it has come.
  ScriptedPort farAway{ProbeOpen::Opened, true, 9600, {9600, 8, Parity::None, 1}};
  farAway.lineAnswerMs = static_cast<int>(kListenMs) + 700;
  probe.ports["rfc2217://10.9.1.5:4002"] = farAway;
  ScriptedPort refusing{ProbeOpen::Opened, false};
  refusing.connectionProblem = "connection refused";
  probe.ports["tcp://10.1.1.6:4001"] = refusing;
  // A port another client holds: the server says so in words, which are no sensor's noise.
  ScriptedPort held = rawNoise;
  held.connectionProblem = "the server said \"Port already in use\"";
  probe.ports["tcp://10.1.1.5:4005"] = held;
  const std::vector<SearchFinding> findings = runSearch(probe, clock,
                                                        {{"COM1", "tcp://10.1.1.5:4001"},
                                                         {"COM2", "rfc2217://10.1.1.5:4002"},
                                                         {"COM3", "tcp://10.1.1.6:4001"},
                                                         {"COM4", "tcp://10.1.1.5:4003"},
                                                         {"COM5", "tcp://10.1.1.5:4005"},
                                                         {"COM6", "rfc2217://10.9.1.5:4002"}});
  ASSERT_EQ(findings.size(), 6u);
  EXPECT_EQ(describeFinding(findings[5]), "COM6 rfc2217://10.9.1.5:4002: uHM at 9600 baud, N,8,1");
  EXPECT_EQ(findings[4].outcome, SearchOutcome::Failed);
  EXPECT_EQ(describeFinding(findings[4]),
            "COM5 tcp://10.1.1.5:4005: could not be opened: the server said \"Port already in "
            "use\"");
  EXPECT_EQ(describeFinding(findings[0]),
            "COM1 tcp://10.1.1.5:4001: uHM (its rate and format are set at the server)");
  EXPECT_EQ(describeFinding(findings[1]), "COM2 rfc2217://10.1.1.5:4002: uHM at 9600 baud, N,8,1");
  EXPECT_EQ(describeFinding(findings[2]),
            "COM3 tcp://10.1.1.6:4001: could not be opened: connection refused");
  EXPECT_EQ(findings[3].outcome, SearchOutcome::NoFrames);
  EXPECT_EQ(describeFinding(findings[3]),
            "COM4 tcp://10.1.1.5:4003: bytes but no frames at the rate the server sets (set the "
            "sensor's rate there; or noise, or another kind of device)");
  const auto triesOf = [&](const std::string& device) {
    return std::count_if(probe.attempts.begin(), probe.attempts.end(),
                         [&](const std::string& a) { return a.rfind(device + " ", 0) == 0; });
  };
  EXPECT_EQ(triesOf("tcp://10.1.1.5:4001"), 1);
  EXPECT_EQ(triesOf("tcp://10.1.1.5:4003"), 1);
  EXPECT_GT(triesOf("rfc2217://10.1.1.5:4002"), 1);
}

// Noise shows a wrong rate long before the listening time is up: twelve tries of a noisy line
// take far less than twelve full listens.
TEST(SensorSearchTest, NoiseEndsEachTryEarly) {
  test::FakeClock clock;
  ScriptedProbe probe(clock);
  probe.ports["/dev/ttyS1"] = {ProbeOpen::Opened, true, 1, {}};
  static_cast<void>(runSearch(probe, clock, {{"COM3", "/dev/ttyS1"}}));
  EXPECT_LT(clock.monotonicMs, 12 * kListenMs / 3);
  EXPECT_GT(clock.monotonicMs, 0);
}

TEST(SensorSearchTest, APortIsTriedOnceWhateverNamesIt) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("uhm-search-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "ttyUSB0") << "";
  std::ofstream(folder / "ttyUSB1") << "";
  fs::create_symlink(folder / "ttyUSB0", folder / "usb-FTDI_FT232R-if00-port0");
  const std::string byId = (folder / "usb-FTDI_FT232R-if00-port0").string();
  const std::string usb0 = (folder / "ttyUSB0").string();
  const std::string usb1 = (folder / "ttyUSB1").string();

  const std::vector<SearchCandidate> candidates =
      searchCandidates({{4, usb1}, {1, byId}, {2, byId}}, {usb0, usb1, "/dev/ttyACM0"});
  fs::remove_all(folder);
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_EQ(candidates[0].portName, "COM1");
  EXPECT_EQ(candidates[0].device, byId);
  EXPECT_EQ(candidates[1].portName, "COM4");
  EXPECT_EQ(candidates[2].portName, "");
  EXPECT_EQ(candidates[2].device, "/dev/ttyACM0");
}

}  // namespace
}  // namespace uhm
