// The fleet telemetry's cost: building a state message, and publishing states at the highest
// rate (20 a second) to a real broker (Debian's mosquitto on a free local port), as the
// program's share of one core: its own thread's work and the publisher's worker together.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "mosquitto_broker.h"
#include "platform/mosquitto_telemetry.h"
#include "protocol/telemetry_messages.h"

namespace {

using namespace uhm;
using namespace std::chrono_literals;

TelemetryState aState(std::int64_t when) {
  TelemetryState state;
  state.utcMilliseconds = when;
  state.heading = 123.45 + static_cast<double>(when % 3600) / 10.0;
  state.pitch = -1.2;
  state.roll = 3.4;
  state.heave = 0.12;
  state.temperature = 21.5;
  state.source = "uRT";
  state.link = "flowing";
  state.headingState = "slavedGyro";
  state.alarms = {"pitchLimit"};
  return state;
}

void BM_BuildStateMessage(benchmark::State& state) {
  std::int64_t when = 1'797'338'096'789;
  for (auto _ : state)
    benchmark::DoNotOptimize(stateMessage(aState(when++)));
}
BENCHMARK(BM_BuildStateMessage);

double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Each iteration is one second of 20 states, each built and handed to `take` at its moment
// (with its number in the second); the counter is the processor time over those seconds.
template <typename Take>
void runTwentyStatesASecond(benchmark::State& state, Take take) {
  std::int64_t when = 1'797'338'096'789;
  double busy = 0.0;
  double wall = 0.0;
  for (auto _ : state) {
    const double cpuBefore = processSeconds();
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    for (int i = 0; i < 20; ++i) {
      when += 50;
      take(stateMessage(aState(when)), when, i);
      next += 50ms;
      std::this_thread::sleep_until(next);
    }
    busy += processSeconds() - cpuBefore;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["core_percent"] = 100.0 * busy / wall;
}

// Published to a broker, with an event every other second.
void BM_PublishTwentyStatesASecond(benchmark::State& state) {
  test::MosquittoBroker broker;
  std::string error;
  if (!broker.start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  MosquittoTelemetry publisher;
  TelemetrySession session;
  session.host = "127.0.0.1";
  session.port = broker.port();
  session.clientId = "uhmnav-bench";
  session.topics = telemetryTopics("bench");
  if (!publisher.start(session, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::this_thread::sleep_for(500ms);  // connected
  std::uint64_t sequence = 0;
  runTwentyStatesASecond(state, [&](std::string message, std::int64_t when, int i) {
    publisher.publishState(std::move(message));
    if (i == 0 && ++sequence % 2 == 0) {
      publisher.publishEvent(eventMessage({when, sequence, "alarm", "Pitch Limit Alarm!"}));
    }
  });
  for (const std::string& news : publisher.takeNews()) {
    if (news.find("connected") == std::string::npos) state.SkipWithError(news.c_str());
  }
  publisher.stop();
}
BENCHMARK(BM_PublishTwentyStatesASecond)
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same seconds with the states built and nothing published: what the loop itself costs
// (twenty wake-ups), to take off the figure above.
void BM_TwentyStatesASecondUnpublished(benchmark::State& state) {
  runTwentyStatesASecond(
      state, [](std::string message, std::int64_t, int) { benchmark::DoNotOptimize(message); });
}
BENCHMARK(BM_TwentyStatesASecondUnpublished)
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
