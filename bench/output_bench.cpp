// Building telegrams and log records: nanoseconds per call.
#include <benchmark/benchmark.h>

#include "protocol/telegrams.h"
#include "setup/log_format.h"

namespace {

using namespace uhm;

// The argument is the telegram format, so each format gets its own figure, averaged over phases 0,
// 1 and 2 as the loop cycles through them.
void BM_BuildTelegram(benchmark::State& state) {
  TelegramValues v;
  v.heading = 132.3f;
  v.pitch = -1.5f;
  v.roll = 2.0f;
  v.heave = 0.3f;
  v.accelX = 12;
  v.accelY = -5;
  const auto format = static_cast<int>(state.range(0));
  int phase = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(buildTelegram(format, v, phase));
    phase = (phase + 1) % 3;
  }
}
// DenseRange includes both ends: 20 runs, formats 0 to 19.
BENCHMARK(BM_BuildTelegram)->DenseRange(0, 19);

// The header is built once, outside the timed loop, and only its separator is passed on to each
// record.
void BM_BuildLogRecord(benchmark::State& state) {
  const NavSettings settings;  // every column on
  const LogHeader header = buildLogHeader(settings);
  LogValues v;
  v.when = {{2026, 12, 14}, {9, 15, 3, 50}};
  v.pitch = -1.5f;
  v.roll = 2.0f;
  v.uhmHeading = 132.3f;
  v.heave = 0.3f;
  for (auto _ : state)
    benchmark::DoNotOptimize(buildLogRecord(settings, header.separator, v));
}
BENCHMARK(BM_BuildLogRecord);

}  // namespace

BENCHMARK_MAIN();
