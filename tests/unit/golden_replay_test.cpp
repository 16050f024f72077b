// Golden replay: short recordings of device output (tests/data/*.bin, each opening with a note
// of what it holds) are played through the receiver and the decoder, and the state after
// every frame is compared with the dump kept beside it (*.chk). Set UHM_REBUILD_GOLDENS=1 to
// write the recordings and dumps anew; a commit that changes a dump says why.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "device_model.h"
#include "link/frame_receiver.h"
#include "test_app.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;
using sim::Bytes;

struct Recording {
  const char* name;
  const char* note;
  sim::DeviceOptions device;
  int frames;
  int damageEvery;  // 0: none
};

const Recording kRecordings[] = {
    {"urt_slaved",
     "# uRT, slaved, 10 Hz, two page cycles, every 7th frame damaged\n",
     {sim::DeviceKind::Urt, 0, 1, 10},
     16,
     7},
    {"umk", "# uMK, 5 Hz, two page cycles\n", {sim::DeviceKind::Umk, 0, 1, 5}, 16, 0},
    {"ubx_mode5",
     "# uBX first board, mode 5 (NSG with uRT/uHM backup), three page cycles\n",
     {sim::DeviceKind::Ubx, 5, 1, 10},
     24,
     0},
    {"ubx_mode4",
     "# uBX second board, mode 4 (NSG with uHM backup), three page cycles\n",
     {sim::DeviceKind::Ubx, 4, 2, 10},
     24,
     0},
    {"uhm",
     "# uHM, standard packets, 20 Hz, every 5th frame damaged\n",
     {sim::DeviceKind::Uhm, 0, 1, 20},
     20,
     5},
};

fs::path dataFolder() {
  return fs::path(UHM_TEST_DATA);
}

Bytes record(const Recording& r) {
  const std::string note = r.note;
  Bytes stream(note.begin(), note.end());
  sim::DeviceModel device(r.device);
  for (int i = 0; i < r.frames; ++i) {
    Bytes frame = device.dataFrame(0.1 * i);
    if (r.damageEvery > 0 && (i + 1) % r.damageEvery == 0) frame[9] ^= 0x21;
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  return stream;
}

std::string dumpState(const NavState& s, int result) {
  char line[512];
  std::snprintf(line, sizeof line,
                "result=%d good=%d bad=%d src=%d hdg=%.2f pitch=%.1f roll=%.1f heave=%.2f "
                "temp=%.1f uhm=%.2f urt=%.2f nsg=%.2f valid=%d/%d/%d/%d mode=%d magvalid=%d "
                "status=%02X serial=%d lat=%d bias=%d/%d/%d slave=%d err=%.2f\n",
                result, s.goodPacketCount, s.badPacketCount, static_cast<int>(s.dataSource),
                s.heading, s.pitch, s.roll, s.heave, s.temperature, s.uhmHeading, s.urtHeading,
                s.nsgHeading, static_cast<int>(s.uhmValid), static_cast<int>(s.urtValid),
                static_cast<int>(s.umkValid), static_cast<int>(s.nsgValid), s.ubxHeadingMode,
                s.magneticHeadingValid ? 1 : 0, s.headingSensorStatus(), s.urtSerialNumber,
                s.latitude, s.biasSelection, s.factoryBias, s.userBias, s.slavingRate,
                s.urtHeadingError);
  return line;
}

std::string replay(const Bytes& stream) {
  test::TestApp t;
  t.start();
  t.openSensorLink();
  t.ports.feedSensor(stream);
  std::string dump;
  for (;;) {
    const std::int32_t result = receiveFrames(*t.app);
    if (result == kNothingWaiting || result == kInputRanOut) break;
    dump += dumpState(t.state(), result);
  }
  return dump;
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GoldenReplayTest, RecordingsDecodeAsBefore) {
  const bool rebuild = std::getenv("UHM_REBUILD_GOLDENS") != nullptr;
  for (const Recording& r : kRecordings) {
    SCOPED_TRACE(r.name);
    const fs::path bin = dataFolder() / (std::string(r.name) + ".bin");
    const fs::path chk = dataFolder() / (std::string(r.name) + ".chk");
    if (rebuild) {
      const Bytes stream = record(r);
      std::ofstream(bin, std::ios::binary)
          .write(reinterpret_cast<const char*>(stream.data()),
                 static_cast<std::streamsize>(stream.size()));
      std::ofstream(chk, std::ios::binary) << replay(stream);
    }
    const std::string recorded = readText(bin);
    ASSERT_FALSE(recorded.empty()) << "missing " << bin;
    EXPECT_EQ(recorded.substr(0, std::string(r.note).size()), r.note);
    const std::string expected = readText(chk);
    ASSERT_FALSE(expected.empty()) << "missing " << chk;
    EXPECT_EQ(replay(Bytes(recorded.begin(), recorded.end())), expected);
  }
}

}  // namespace
}  // namespace uhm
