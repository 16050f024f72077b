// Frame receiver and link CRC over a recorded stream of mixed frames, fed from memory.
// Reports bytes per second; the link itself carries at most 38400 bit/s (about 3.8 kB/s).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "app/after_good_frame.h"
#include "core/app.h"
#include "fake_clock.h"
#include "fake_kit.h"
#include "fake_ports.h"
#include "frames.h"
#include "link/frame_receiver.h"
#include "protocol/frame_types.h"
#include "protocol/link_crc.h"

namespace {

using namespace uhm;

// A stream as a busy uBX link would carry it: data packets with every data page, uHM packets,
// EEPROM records, a look-up table, a little noise and a corrupted frame now and then.
std::vector<std::uint8_t> mixedStream() {
  std::mt19937 random(1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::uint8_t> stream;
  for (int i = 0; i < 400; ++i) {
    std::vector<std::uint8_t> payload(40);
    for (auto& b : payload)
      b = static_cast<std::uint8_t>(byte(random));
    payload.resize(static_cast<std::size_t>(receivedFrameLength(kSensorData) - 5));
    test::append(stream, test::makeFrame(kSensorData, payload));
    payload.resize(13);
    test::append(stream, test::makeFrame(kUhmStandardData, payload));
    if (i % 10 == 0) test::append(stream, test::makeFrame(kUhmExtendedData));
    if (i % 50 == 0) test::append(stream, test::makeFrame(kEepromSystem));
    if (i % 100 == 0) test::append(stream, test::makeFrame(kLookUpTable));
    if (i % 100 == 0) test::append(stream, test::makeFrame(kEepromPowerUp));
    if (i % 25 == 0) {
      std::vector<std::uint8_t> bad = test::makeFrame(kSensorData);
      bad[10] ^= 0x40;
      test::append(stream, bad);
    }
    if (i % 7 == 0) stream.insert(stream.end(), {0x00, 0xEF, 0x13, 0xFE});
  }
  return stream;
}

void BM_ReceiveMixedStream(benchmark::State& benchState) {
  test::FakeKit kit;
  test::ReplayPorts ports(mixedStream());
  test::FakeClock clock;
  auto app = std::make_unique<App>(kit, ports, clock, Paths::under("/tmp", "/tmp"));
  initialiseNavState(app->state);
  app->state.linkState = LinkState::Waiting;
  for (auto _ : benchState) {
    ports.rewind();
    // The whole good-frame path, as the program's receive tick runs it.
    while (receiveAndDispatch(*app) != kNothingWaiting) {
    }
    kit.traces.clear();
  }
  benchState.SetBytesProcessed(static_cast<std::int64_t>(benchState.iterations()) *
                               static_cast<std::int64_t>(ports.size()));
  benchState.counters["frames"] = app->state.goodPacketCount;
}
BENCHMARK(BM_ReceiveMixedStream)->Unit(benchmark::kMillisecond);

void BM_LinkCrc16(benchmark::State& benchState) {
  std::vector<std::uint8_t> data(1605);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<std::uint8_t>(i * 31);
  for (auto _ : benchState)
    benchmark::DoNotOptimize(linkCrc16(data));
  benchState.SetBytesProcessed(static_cast<std::int64_t>(benchState.iterations()) *
                               static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_LinkCrc16);

}  // namespace

BENCHMARK_MAIN();
