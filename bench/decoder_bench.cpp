// Decoding of each message type, from its last-frame store, on one core: frames per second
// (the decoder with its alarm and heading-source rules; what a frame touches beyond the state
// is in the receiver bench).
// A device sends at most 20 frames a second of any one type.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "fake_clock.h"
#include "frames.h"
#include "link/decoder.h"
#include "protocol/frame_types.h"

namespace {

using namespace uhm;

// The decoder alone: a state, the settings and a status log, nothing of the program around.
struct Fixture {
  NavState state;
  NavSettings settings;
  test::FakeClock clock;
  StatusLog log{clock};

  Fixture() {
    initialiseNavState(state);
    state.recoveryDue = false;
  }
  void store(const std::vector<std::uint8_t>& frame) {
    const std::span<std::uint8_t> into = lastFrameStore(state, frame[2]);
    std::copy_n(frame.begin(), into.size(), into.begin());
  }
};

void decodeLoop(benchmark::State& benchState, std::uint8_t type, std::vector<std::uint8_t> frame,
                int ubxMode = -1) {
  Fixture f;
  f.store(frame);
  f.state.ubxHeadingMode = ubxMode;
  f.state.uhmValid = f.state.urtValid = f.state.nsgValid = Validity::Valid;
  for (auto _ : benchState) {
    benchmark::DoNotOptimize(decodeFrame(f.state, f.settings, f.log, type));
    benchmark::DoNotOptimize(f.state.heading);
  }
  benchState.SetItemsProcessed(static_cast<std::int64_t>(benchState.iterations()));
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
