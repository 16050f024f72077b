// Golden replay: short session recordings of device output (tests/data/*.rec, the format the
// program records in, each header noting what it holds) are played record by record through
// the receiver and the decoder, and the state after every frame is compared with the dump kept
// beside it (*.chk). UHM_REBUILD_GOLDENS=1 writes the dumps anew from the kept recordings,
// UHM_REBUILD_GOLDENS=recordings the recordings too (from the simulator as it is now); a commit
// that changes either says why.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "device_model.h"
#include "link/frame_receiver.h"
#include "protocol/session_file.h"
#include "state_dump.h"
#include "test_app.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;
using sim::Bytes;

struct Recording {
  const char* name;
  const char* note;  // written into the recording's header
  sim::DeviceOptions device;
  int frames;
  int damageEvery;  // 0: none
};

const Recording kRecordings[] = {
    {"urt_slaved",
     "uRT, slaved, 10 Hz, two page cycles, every 7th frame damaged",
     {sim::DeviceKind::Urt, 0, 1, 10},
     16,
     7},
    {"umk", "uMK, 5 Hz, two page cycles", {sim::DeviceKind::Umk, 0, 1, 5}, 16, 0},
    {"ubx_mode5",
     "uBX first board, mode 5 (NSG with uRT/uHM backup), three page cycles",
     {sim::DeviceKind::Ubx, 5, 1, 10},
     24,
     0},
    {"ubx_mode4",
     "uBX second board, mode 4 (NSG with uHM backup), three page cycles",
     {sim::DeviceKind::Ubx, 4, 2, 10},
     24,
     0},
    {"uhm",
     "uHM, standard packets, 20 Hz, every 5th frame damaged",
     {sim::DeviceKind::Uhm, 0, 1, 20},
     20,
     5},
};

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
    SessionRecord frame{kReceivedBytes, static_cast<std::uint32_t>(i * 1000 / r.device.rateHz),
                        device.dataFrame(0.1 * i)};
    if (r.damageEvery > 0 && (i + 1) % r.damageEvery == 0) frame.payload[9] ^= 0x21;
    const Bytes bytes = encodeRecord(frame);
    file.append(bytes.begin(), bytes.end());
  }
  return file;
}

// The state after every frame, the recording's bytes arriving record by record as they came.
std::string replay(const std::string& recording) {
  test::TestApp t;
  t.start();
  t.openSensorLink();
  std::istringstream in(recording);
  SessionReader reader(in);
  std::string dump;
  while (const auto record = reader.next()) {
    if (record->kind != kReceivedBytes) continue;
    t.ports.feedSensor(record->payload);
    for (;;) {
      const std::int32_t result = receiveFrames(*t.app);
      if (result == kNothingWaiting || result == kInputRanOut) break;
      dump += test::dumpStateAndPanel(t.state(), result);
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
  if (rebuild != nullptr) std::ofstream(chk, std::ios::binary) << replay(readText(rec));
  const std::string recorded = readText(rec);
  ASSERT_FALSE(recorded.empty()) << "missing " << rec;
  std::istringstream in(recorded);
  const SessionReader reader(in);
  ASSERT_TRUE(reader.headerRead()) << reader.error();
  EXPECT_EQ(reader.header().get("note"), r.note);
  const std::string expected = readText(chk);
  ASSERT_FALSE(expected.empty()) << "missing " << chk;
  EXPECT_EQ(replay(recorded), expected);
}

INSTANTIATE_TEST_SUITE_P(EachRecording, GoldenReplayTest, ::testing::ValuesIn(kRecordings),
                         [](const auto& recording) { return std::string(recording.param.name); });

}  // namespace
}  // namespace uhm
