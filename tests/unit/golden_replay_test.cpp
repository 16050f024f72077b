// Golden replay: short session recordings of device output (tests/data/*.rec, the format the
// program records in, each header noting what it holds) are played record by record, at their
// recorded times, through the program: the receiver, the decoder (its alarm and heading-source
// rules) and what a good frame touches for each record, and the program's slow and display
// timers in between (so a silence in the recording is a lost link). The state after every frame,
// and every status line written since the row before, is compared with the dump kept beside it
// (*.chk). UHM_REBUILD_GOLDENS=1 writes the dumps anew from the kept recordings,
// UHM_REBUILD_GOLDENS=recordings the recordings too (from the simulator as it is now); a commit
// that changes either says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/after_good_frame.h"
#include "core/schedule.h"
#include "device_model.h"
#include "formats/session_file.h"
#include "frames.h"
#include "link/alarm_rules.h"
#include "link/frame_receiver.h"
#include "protocol/byte_order.h"
#include "protocol/frame_layout.h"
#include "protocol/frame_types.h"
#include "protocol/link_crc.h"
#include "state_dump.h"
#include "test_app.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;
using sim::Bytes;

// What happens to the device, its line or its operator over a run of frames [from, to).
enum class Change {
  Command,      // the device is sent command `value` before frame `from`
  Roll,         // the frames carry a roll of `value` tenths of a degree
  Temperature,  // a uHM's frames carry `value` tenths of a degree C
  FlagBits,     // the frames' flag byte has bits `value` set (water ingress)
  Silence,      // the frames are never sent: the line goes quiet
  Accept,       // the operator accepts the alarms after frame `from`
};

struct Scene {
  int from;
  int to;
  Change change;
  int value;
};

struct Recording {
  const char* name;
  const char* note;  // written into the recording's header
  sim::DeviceOptions device;
  int frames;
  int damageEvery;  // 0: none
  std::vector<Scene> scenes;
};

constexpr int kSlavingOff = static_cast<int>(Command::SlavingOff);
constexpr int kSlavingOn = static_cast<int>(Command::SlavingOn);
constexpr int kUhmWater = 1 << 1;
constexpr int kSecondWater = 1 << 2;

const Recording kRecordings[] = {
    {"urt_slaved",
     "uRT, slaved, 10 Hz, two page cycles, every 7th frame damaged",
     {sim::DeviceKind::Urt, 0, 1, 10},
     16,
     7,
     {}},
    {"umk", "uMK, 5 Hz, two page cycles", {sim::DeviceKind::Umk, 0, 1, 5}, 16, 0, {}},
    {"ubx_mode5",
     "uBX first board, mode 5 (NSG with uRT/uHM backup), three page cycles",
     {sim::DeviceKind::Ubx, 5, 1, 10},
     24,
     0,
     {}},
    {"ubx_mode4",
     "uBX second board, mode 4 (NSG with uHM backup), three page cycles",
     {sim::DeviceKind::Ubx, 4, 2, 10},
     24,
     0,
     {}},
    {"uhm",
     "uHM, standard packets, 20 Hz, every 5th frame damaged",
     {sim::DeviceKind::Uhm, 0, 1, 20},
     20,
     5,
     {}},
    {"urt_events",
     "uRT, 10 Hz: roll over its limit (accepted), water, slaving off and on, 3 s silence",
     {sim::DeviceKind::Urt, 0, 1, 10},
     90,
     0,
     {{5, 15, Change::Roll, 500},
      {8, 8, Change::Accept, 0},
      {18, 27, Change::FlagBits, kSecondWater},
      {30, 30, Change::Command, kSlavingOff},
      {40, 40, Change::Command, kSlavingOn},
      {45, 75, Change::Silence, 0}}},
    {"uhm_events",
     "uHM, 20 Hz: too warm, water (accepted), 2.5 s silence, water again after it",
     {sim::DeviceKind::Uhm, 0, 1, 20},
     80,
     0,
     {{10, 20, Change::Temperature, 555},
      {15, 25, Change::FlagBits, kUhmWater},
      {22, 22, Change::Accept, 0},
      {26, 76, Change::Silence, 0},
      {76, 80, Change::FlagBits, kUhmWater}}},
};

bool within(const Scene& scene, int frame) {
  return frame >= scene.from && frame < scene.to;
}

// The frame as the scenes change it, its CRC made good again.
void applyScenes(const Recording& r, int index, Bytes& frame) {
  const bool uhm = frame[2] != kSensorData;
  for (const Scene& scene : r.scenes) {
    if (!within(scene, index)) continue;
    switch (scene.change) {
      case Change::Roll:
        putU16le(frame, uhm ? uhm_frame::kRoll : sensor_frame::kRoll,
                 static_cast<std::uint16_t>(scene.value));
        break;
      case Change::Temperature:
        putU16le(frame, uhm_frame::kTemperature, static_cast<std::uint16_t>(scene.value));
        break;
      case Change::FlagBits:
        frame[uhm ? uhm_frame::kFlags : sensor_frame::kSourceFlags] |=
            static_cast<std::uint8_t>(scene.value);
        break;
      default:
        break;
    }
  }
  putU16le(frame, frame.size() - 2, linkCrc16(0, frame.data(), frame.size() - 2));
}

bool silent(const Recording& r, int index) {
  for (const Scene& scene : r.scenes) {
    if (scene.change == Change::Silence && within(scene, index)) return true;
  }
  return false;
}

fs::path dataFolder() {
  return fs::path(UHM_TEST_DATA);
}

// A recording of the simulated device: one record per frame, at the device's rate.
std::string record(const Recording& r) {
  SessionHeader header;
  header.set("program", "uhmsim");
  header.set("rate", std::to_string(r.device.rateHz) + " Hz");
  header.set("note", r.note);
  std::string file = encodeHeader(header);
  sim::DeviceModel device(r.device);
  for (int i = 0; i < r.frames; ++i) {
    for (const Scene& scene : r.scenes) {
      if (scene.change == Change::Command && scene.from == i)
        device.receive(test::makeFrame(kCommand, {static_cast<std::uint8_t>(scene.value)}),
                       0.1 * i);
    }
    SessionRecord frame{kReceivedBytes, static_cast<std::uint32_t>(i * 1000 / r.device.rateHz),
                        device.dataFrame(0.1 * i)};
    if (silent(r, i)) continue;
    if (!r.scenes.empty()) applyScenes(r, i, frame.payload);
    if (r.damageEvery > 0 && (i + 1) % r.damageEvery == 0) frame.payload[9] ^= 0x21;
    const Bytes bytes = encodeRecord(frame);
    file.append(bytes.begin(), bytes.end());
  }
  return file;
}

// The program's timers up to `untilMs`, in the order they fall due.
class Timers {
 public:
  explicit Timers(test::TestApp& t) : t_(t) {}
  void runUntil(std::int64_t untilMs) {
    for (;;) {
      const std::int64_t next = std::min(nextSlow_, nextDisplay_);
      if (next > untilMs) break;
      t_.clock.monotonicMs = next;
      if (next == nextSlow_) {
        t_.ticks(kSlowTimer, 1);
        nextSlow_ += kSlowMs;
      } else {
        t_.ticks(kDisplayTimer, 1);
        nextDisplay_ += kDisplayMs;
      }
    }
    t_.clock.monotonicMs = untilMs;
  }

 private:
  static constexpr std::int64_t kSlowMs = 500;
  static constexpr std::int64_t kDisplayMs = 46;
  test::TestApp& t_;
  std::int64_t nextSlow_ = kSlowMs;
  std::int64_t nextDisplay_ = kDisplayMs;
};

// The status lines written since the last call, one dump line each.
std::string newStatusLines(const App& app, std::uint64_t& seen) {
  std::string dump;
  app.statusLog.readSince(seen,
                          [&](const StatusLine& line) { dump += "  | " + line.shown() + "\n"; });
  return dump;
}

constexpr int kTimersRow = -1;  // the result column of a row the timers made

// The state after every frame, the recording's bytes arriving record by record as they came.
std::string replay(const Recording& r, const std::string& recording) {
  test::TestApp t;
  t.start();
  t.openSensorLink();
  Timers timers(t);
  std::uint64_t statusShown = t.app->statusLog.written();
  std::istringstream in(recording);
  SessionReader reader(in);
  std::string dump;
  std::string lastRow = test::dumpStateAndPanel(t.state(), kTimersRow);
  while (const auto record = reader.next()) {
    if (record->kind != kReceivedBytes) continue;
    timers.runUntil(record->timeMillis);
    // What the timers changed (a lost link) gets a row of its own, before the next frame.
    const std::string afterTimers = test::dumpStateAndPanel(t.state(), kTimersRow);
    if (afterTimers != lastRow) dump += afterTimers;
    dump += newStatusLines(*t.app, statusShown);
    t.ports.feedSensor(record->payload);
    for (;;) {
      const std::int32_t result = receiveAndDispatch(*t.app);
      if (result == kNothingWaiting || result == kInputRanOut) break;
      const int index = static_cast<int>(record->timeMillis) * r.device.rateHz / 1000;
      for (const Scene& scene : r.scenes) {
        if (scene.change == Change::Accept && scene.from == index)
          acceptAlarms(t.state(), t.app->statusLog);
      }
      dump += test::dumpStateAndPanel(t.state(), result);
      dump += newStatusLines(*t.app, statusShown);
      lastRow = test::dumpStateAndPanel(t.state(), kTimersRow);
    }
  }
  if (!reader.error().empty()) dump += "damaged: " + reader.error() + "\n";
  return dump;
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class GoldenReplayTest : public ::testing::TestWithParam<Recording> {};

TEST_P(GoldenReplayTest, TheRecordingDecodesAsBefore) {
  const char* rebuild = std::getenv("UHM_REBUILD_GOLDENS");
  const Recording& r = GetParam();
  const fs::path rec = dataFolder() / (std::string(r.name) + ".rec");
  const fs::path chk = dataFolder() / (std::string(r.name) + ".chk");
  if (rebuild != nullptr && std::string(rebuild) == "recordings") {
    std::ofstream(rec, std::ios::binary) << record(r);
  }
  if (rebuild != nullptr) std::ofstream(chk, std::ios::binary) << replay(r, readText(rec));
  const std::string recorded = readText(rec);
  ASSERT_FALSE(recorded.empty()) << "missing " << rec;
  std::istringstream in(recorded);
  const SessionReader reader(in);
  ASSERT_TRUE(reader.headerRead()) << reader.error();
  EXPECT_EQ(reader.header().get("note"), r.note);
  const std::string expected = readText(chk);
  ASSERT_FALSE(expected.empty()) << "missing " << chk;
  EXPECT_EQ(replay(r, recorded), expected);
}

INSTANTIATE_TEST_SUITE_P(EachRecording, GoldenReplayTest, ::testing::ValuesIn(kRecordings),
                         [](const auto& recording) { return std::string(recording.param.name); });

}  // namespace
}  // namespace uhm
