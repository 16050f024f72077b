// A recorded session played as fast as it goes: the recording read record by record and every
// byte through the receiver and the decoder. Reports how many times faster than real time a
// 20 Hz uHM session goes through (the counter "x_real_time").
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/after_good_frame.h"
#include "core/app.h"
#include "device_model.h"
#include "fake_clock.h"
#include "fake_kit.h"
#include "fake_ports.h"
#include "formats/session_file.h"
#include "link/frame_receiver.h"

namespace {

using namespace uhm;

constexpr int kSessionSeconds = 600;
constexpr int kRateHz = 20;

// Ten minutes of a 20 Hz uHM as the program records it: a record per frame.
std::string uhmSession() {
  sim::DeviceModel device({sim::DeviceKind::Uhm, 0, 1, kRateHz});
  SessionHeader header;
  header.set("program", "replay_bench");
  std::string file = encodeHeader(header);
  for (int i = 0; i < kSessionSeconds * kRateHz; ++i) {
    const SessionRecord record{kReceivedBytes, static_cast<std::uint32_t>(i * 1000 / kRateHz),
                               device.dataFrame(static_cast<double>(i) / kRateHz)};
    const auto bytes = encodeRecord(record);
    file.append(bytes.begin(), bytes.end());
  }
  return file;
}

void BM_ReplayUhmSession(benchmark::State& benchState) {
  const std::string file = uhmSession();
  test::FakeKit kit;
  test::FakePorts ports;
  test::FakeClock clock;
  auto app = std::make_unique<App>(kit, ports, clock, Paths::under("/tmp", "/tmp"));
  initialiseNavState(app->state);
  (void)ports.open(PortSlot::Sensor, "replay", LineSettings{});
  app->state.linkState = LinkState::Waiting;
  for (auto _ : benchState) {
    std::istringstream in(file);
    SessionReader reader(in);
    while (const auto record = reader.next()) {
      ports.feedSensor(record->payload);
      // The whole good-frame path, as the program runs it.
      while (receiveAndDispatch(*app) != kNothingWaiting) {
      }
    }
  }
  benchState.counters["x_real_time"] = benchmark::Counter(
      static_cast<double>(kSessionSeconds) * static_cast<double>(benchState.iterations()),
      benchmark::Counter::kIsRate);
  benchState.SetBytesProcessed(static_cast<std::int64_t>(file.size()) *
                               static_cast<std::int64_t>(benchState.iterations()));
}
BENCHMARK(BM_ReplayUhmSession)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
