// Decoding of each message type, from its last-frame store, on one core: frames per second.
// A device sends at most 20 frames a second of any one type.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "app/after_good_frame.h"
#include "core/app.h"
#include "fake_clock.h"
#include "fake_ports.h"
#include "frames.h"
#include "link/decoder.h"
#include "link/frame_receiver.h"
#include "null_kit.h"
#include "protocol/frame_types.h"

namespace {

using namespace uhm;

struct Fixture {
  test::NullKit kit;
  test::FakePorts ports;
  test::FakeClock clock;
  std::unique_ptr<App> app = std::make_unique<App>(kit, ports, clock, Paths::under("/tmp", "/tmp"));

  Fixture() {
    initialiseNavState(app->state);
    app->state.dataFlowing = 1;
  }
  void store(const std::vector<std::uint8_t>& frame) {
    const std::span<std::uint8_t> into = lastFrameStore(app->state, frame[2]);
    std::copy_n(frame.begin(), into.size(), into.begin());
  }
};

void decodeLoop(benchmark::State& state, std::uint8_t type, std::vector<std::uint8_t> frame,
                int ubxMode = -1) {
  Fixture f;
  f.store(frame);
  f.app->state.ubxHeadingMode = ubxMode;
  f.app->state.uhmValid = f.app->state.urtValid = f.app->state.nsgValid = Validity::Valid;
  for (auto _ : state) {
    afterGoodFrame(*f.app, type, decodeFrame(*f.app, type));
    benchmark::DoNotOptimize(f.app->state.heading);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

std::vector<std::uint8_t> sensorFrame(std::uint8_t flags, std::uint8_t status, std::uint8_t page) {
  std::vector<std::uint8_t> payload(33, 0);
  payload[0] = 0x10;  // magnetic heading
  payload[1] = 0x27;
  payload[12] = 0x20;  // gyro heading
  payload[13] = 0x4E;
  payload[16] = status;
  payload[17] = flags;
  payload[18] = page;
  return test::makeFrame(kSensorData, payload);
}

void BM_UhmStandard(benchmark::State& s) {
  decodeLoop(s, kUhmStandardData, test::makeFrame(kUhmStandardData, {0x10, 0x27, 0, 0, 5}));
}
void BM_UhmExtended(benchmark::State& s) {
  decodeLoop(s, kUhmExtendedData, test::makeFrame(kUhmExtendedData, {0x10, 0x27}));
}
void BM_UrtSlaved(benchmark::State& s) {
  decodeLoop(s, kSensorData, sensorFrame(0, 0x9F, 1));
}
void BM_UmkFree(benchmark::State& s) {
  decodeLoop(s, kSensorData, sensorFrame(0x10, 0x2F, 5));
}
void BM_UbxMode5(benchmark::State& s) {
  decodeLoop(s, kSensorData, sensorFrame(0x20, 0x9F, 3), 5);
}
void BM_UbxStatusPage(benchmark::State& s) {
  decodeLoop(s, kSensorData, sensorFrame(0x40, 0x9F, 7), 1);
}
void BM_ShortSensor(benchmark::State& s) {
  decodeLoop(s, kShortSensorData, test::makeFrame(kShortSensorData));
}
void BM_EepromSystem(benchmark::State& s) {
  decodeLoop(s, kEepromSystem, test::makeFrame(kEepromSystem));
}
void BM_EepromBias(benchmark::State& s) {
  decodeLoop(s, kEepromBias, test::makeFrame(kEepromBias));
}
void BM_EepromPowerUp(benchmark::State& s) {
  decodeLoop(s, kEepromPowerUp, test::makeFrame(kEepromPowerUp));
}
void BM_UmkCalTable(benchmark::State& s) {
  decodeLoop(s, kUmkCalTable, test::makeFrame(kUmkCalTable));
}
void BM_UmkCalStatus(benchmark::State& s) {
  decodeLoop(s, kUmkCalStatus, test::makeFrame(kUmkCalStatus));
}
void BM_LookUpTable(benchmark::State& s) {
  decodeLoop(s, kLookUpTable, test::makeFrame(kLookUpTable));
}
void BM_KeptOnly(benchmark::State& s) {
  decodeLoop(s, kFrameD1, test::makeFrame(kFrameD1));
}

BENCHMARK(BM_UhmStandard);
BENCHMARK(BM_UhmExtended);
BENCHMARK(BM_UrtSlaved);
BENCHMARK(BM_UmkFree);
BENCHMARK(BM_UbxMode5);
BENCHMARK(BM_UbxStatusPage);
BENCHMARK(BM_ShortSensor);
BENCHMARK(BM_EepromSystem);
BENCHMARK(BM_EepromBias);
BENCHMARK(BM_EepromPowerUp);
BENCHMARK(BM_UmkCalTable);
BENCHMARK(BM_UmkCalStatus);
BENCHMARK(BM_LookUpTable);
BENCHMARK(BM_KeptOnly);

}  // namespace

BENCHMARK_MAIN();
