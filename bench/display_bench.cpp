// One 46 ms display tick on the real main window (offscreen), with the paint it causes:
// (a) nothing changing, (b) heading, pitch, roll, heave and temperature all changing under
// damping.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "app/app_client.h"
#include "app/shutdown.h"
#include "app/timer_hook.h"
#include "core/app.h"
#include "fake_clock.h"
#include "fake_ports.h"
#include "platform/qt_kit.h"

namespace {

using namespace uhm;

// Borrowed pointer that main sets before the benchmarks run, since a benchmark function receives
// only its State; main's unique_ptr keeps ownership.
App* theApp = nullptr;

// Calls the handler for timer 3 directly, as main has stopped the real timer, then processes
// pending events so that the paint counts in the measured time.
void tick() {
  onTimer(*theApp, 3);
  QCoreApplication::processEvents();
}

void BM_DisplayTickNothingChanging(benchmark::State& state) {
  NavState& s = theApp->state;
  s.heading = 100.0f;
  s.pitch = 1.0f;
  s.roll = -2.0f;
  s.heave = 0.5f;
  s.temperature = 20.0f;
  s.recoveryDue = false;
  s.headingState = HeadingState::SlavedGyro;  // no flag to redraw
  // These ticks run before the timed loop, so the approach to the new values stays out of the
  // figure; 200 ticks stand for about 9 s at 46 ms.
  for (int i = 0; i < 200; ++i)
    tick();  // let the damping arrive
  for (auto _ : state) {
    // The fake ports are fed nothing here, so the watchdog is put back to zero by hand before each
    // tick.
    s.commsWatchdog = 0;
    tick();
  }
}
BENCHMARK(BM_DisplayTickNothingChanging)->Unit(benchmark::kMicrosecond);

void BM_DisplayTickEverythingChanging(benchmark::State& state) {
  NavState& s = theApp->state;
  s.recoveryDue = false;
  s.headingState = HeadingState::SlavedGyro;
  int n = 0;
  for (auto _ : state) {
    ++n;
    // Steps of 7 wrap through north (357 is followed by 4) and, sharing no factor with 360, reach
    // every whole degree before repeating.
    s.heading = static_cast<float>((n * 7) % 360);
    s.pitch = static_cast<float>((n % 40) - 20);
    s.roll = static_cast<float>((n % 60) - 30);
    s.heave = static_cast<float>((n % 20) - 10) / 2.0f;
    s.temperature = 15.0f + static_cast<float>(n % 30) / 10.0f;
    s.commsWatchdog = 0;
    tick();
  }
}
BENCHMARK(BM_DisplayTickEverythingChanging)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin when constructed; a platform
  // already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  const std::filesystem::path library(UHM_PICTURE_LIBRARY);
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "uhmnav-bench";
  QtKit kit;
  test::FakePorts ports;
  test::FakeClock clock;
  auto app = std::make_unique<App>(kit, ports, clock, Paths::under(home, library.parent_path()));
  theApp = app.get();
  AppClient client(*app);
  // The zero-delay timer cannot fire until events are processed, so the benchmarks start from
  // within kit.run, once it has the client.
  QTimer::singleShot(0, [&] {
    kit.stopTimer(1);  // the benchmark drives the ticks itself
    kit.stopTimer(2);
    kit.stopTimer(3);
    kit.stopTimer(4);
    benchmark::RunSpecifiedBenchmarks();
    shutdown(*app);
  });
  const int code = kit.run(client);
  std::filesystem::remove_all(home);
  return code;
}
