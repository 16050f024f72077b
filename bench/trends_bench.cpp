// What the Trends cost the program: (a) a frame recorded into the hour's rings (20 a second),
// (b) the open form drawing a full hour again on the real kit (offscreen, with its paint: every
// 6 s at the 1 h span), each with the share of a core it takes at that rate, and the memory
// the redraws leave behind; (c) two hours of the live form in fast motion, from an empty hour:
// the memory taken while the span fills, and none after.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/app_client.h"
#include "app/shutdown.h"
#include "core/app.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "core/trend_chart.h"
#include "fake_clock.h"
#include "fake_ports.h"
#include "platform/qt_kit.h"

namespace {

using namespace uhm;

App* theApp = nullptr;

// The process's resident memory, in kB.
double residentKb() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0;
  double resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}
test::FakeClock* theClock = nullptr;

constexpr std::int64_t kFrameMs = 50;  // 20 Hz
constexpr int kHourFrames = 72'000;
constexpr double kHourRedrawSeconds = 6.0;  // the form draws the 1 h span again this often

// An hour of a vessel turning, rolling and heaving, every value given.
void fillAnHour(TrendHistory& trends, std::int64_t startMs) {
  DecodedValues values;
  values.givenValues = GivenAttitude | GivenHeave | GivenTemperature;
  for (int i = 0; i < kHourFrames; ++i) {
    const double t = i * 0.05;
    values.heading = static_cast<float>(std::fmod(t * 3.0, 360.0));
    values.pitch = static_cast<float>(3.0 * std::sin(t / 7.0));
    values.roll = static_cast<float>(8.0 * std::sin(t / 9.0));
    values.heave = static_cast<float>(1.2 * std::sin(t / 5.0));
    values.temperature = static_cast<float>(20.0 + t / 3600.0);
    const std::int64_t ms = startMs + i * kFrameMs;
    trends.record(ms, values);
    if (i % 20 == 0) trends.recordLinkHealth(ms, i, i / 1000);
  }
}

// The share of one core, in %, of doing each iteration once every `periodSeconds`.
double percentOfACore(const benchmark::State& state, std::chrono::steady_clock::time_point started,
                      double periodSeconds) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return 100.0 * seconds / (static_cast<double>(state.iterations()) * periodSeconds);
}

void BM_TrendsFrameRecorded(benchmark::State& state) {
  TrendHistory trends;
  DecodedValues values;
  values.givenValues = GivenAttitude | GivenHeave | GivenTemperature;
  std::int64_t ms = 0;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    values.heading = static_cast<float>(ms % 360'000) / 1000.0f;
    trends.record(ms, values);
    ms += kFrameMs;
  }
  state.counters["core_pct_at_20Hz"] = percentOfACore(state, started, 1.0 / 20.0);
}
BENCHMARK(BM_TrendsFrameRecorded);

// The chart's content alone: an hour of eight series reduced to the plot's columns.
void BM_TrendsChartOfAnHourBuilt(benchmark::State& state) {
  TrendHistory trends;
  fillAnHour(trends, 0);
  TrendChartView view;
  view.fromMs = 0;
  view.toMs = kHourFrames * kFrameMs;
  view.columns = 588;
  for (auto _ : state)
    benchmark::DoNotOptimize(trendChart(trends, view));
}
BENCHMARK(BM_TrendsChartOfAnHourBuilt)->Unit(benchmark::kMillisecond);

void BM_TrendsFormDrawsAnHour(benchmark::State& state) {
  App& app = *theApp;
  // An hour after whatever the rings hold already: points older than those would be dropped.
  theClock->monotonicMs += kHourFrames * kFrameMs;
  theClock->utcMs += kHourFrames * kFrameMs;
  fillAnHour(app.trends, theClock->monotonicMs - kHourFrames * kFrameMs);
  app.views.trends.window = 2;  // 1 h
  showForm(app, kTrendsForm);
  // The first redraws make the charts' pieces; after them the memory must stay flat.
  for (int warm = 0; warm < 5; ++warm) {
    theClock->monotonicMs += 6'000;
    theClock->utcMs += 6'000;
    refreshOpenForms(app);
    QCoreApplication::processEvents();
  }
  const double before = residentKb();
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    theClock->monotonicMs += 6'000;  // the next redraw is due
    theClock->utcMs += 6'000;
    refreshOpenForms(app);
    QCoreApplication::processEvents();  // and its paint
  }
  state.counters["core_pct_at_1h"] = percentOfACore(state, started, kHourRedrawSeconds);
  state.counters["rss_growth_kB"] = residentKb() - before;
  closeForm(app, kTrendsForm);
}

// Each iteration is 6 s of a 20 Hz sensor, silent 10 s a minute, then the redraw that follows:
// 600 of them are an hour. Registered first, so the rings start empty.
void BM_TrendsFormLiveForTwoHours(benchmark::State& state) {
  App& app = *theApp;
  app.views.trends.window = 2;  // 1 h
  showForm(app, kTrendsForm);
  DecodedValues values;
  values.givenValues = GivenAttitude | GivenHeave | GivenTemperature;
  std::int64_t frame = 0;
  int redraws = 0;
  double afterAMinute = 0;
  double afterAnHour = 0;
  for (auto _ : state) {
    for (int k = 0; k < 120; ++k, ++frame) {
      const double t = static_cast<double>(frame) * 0.05;
      theClock->monotonicMs += kFrameMs;
      theClock->utcMs += kFrameMs;
      if (std::fmod(t, 60.0) >= 50.0) continue;
      values.heading = static_cast<float>(std::fmod(t * 3.0, 360.0));
      values.pitch = static_cast<float>(3.0 * std::sin(t / 7.0));
      values.roll = static_cast<float>(8.0 * std::sin(t / 9.0));
      values.heave = static_cast<float>(1.2 * std::sin(t / 5.0));
      values.temperature = static_cast<float>(20.0 + t / 3600.0);
      app.trends.record(theClock->monotonicMs, values);
      if (frame % 20 == 0) app.trends.recordLinkHealth(theClock->monotonicMs, frame, frame / 97);
    }
    refreshOpenForms(app);
    QCoreApplication::processEvents();
    ++redraws;
    if (redraws == 10) afterAMinute = residentKb();
    if (redraws == 600) afterAnHour = residentKb();
  }
  state.counters["rss_first_hour_kB"] = afterAnHour - afterAMinute;
  state.counters["rss_second_hour_kB"] = residentKb() - afterAnHour;
  closeForm(app, kTrendsForm);
}
BENCHMARK(BM_TrendsFormLiveForTwoHours)->Iterations(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrendsFormDrawsAnHour)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  const std::filesystem::path library(UHM_PICTURE_LIBRARY);
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "uhmnav-trends-bench";
  QtKit kit;
  test::FakePorts ports;
  test::FakeClock clock;
  clock.monotonicMs = 10 * 3'600'000;
  theClock = &clock;
  auto app = std::make_unique<App>(kit, ports, clock, Paths::under(home, library.parent_path()));
  theApp = app.get();
  AppClient client(*app);
  QTimer::singleShot(0, [&] {
    for (int timer = 1; timer <= 4; ++timer)
      kit.stopTimer(timer);  // the benchmark drives the form itself
    benchmark::RunSpecifiedBenchmarks();
    shutdown(*app);
  });
  const int code = kit.run(client);
  std::filesystem::remove_all(home);
  return code;
}
