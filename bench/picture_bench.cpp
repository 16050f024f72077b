// Pictures at run time: loading the held set at start-up, and fetching and drawing one dial
// picture the way the 46 ms display tick does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "core/app.h"
#include "core/picture_set.h"
#include "fake_clock.h"
#include "fake_ports.h"
#include "platform/qt_kit.h"

namespace {

using namespace uhm;

// Member order matters: app is built from references to kit, ports and clock, so they must be
// declared before it, which also makes them outlive it.
struct Fixture {
  QtKit kit;
  test::FakePorts ports;
  test::FakeClock clock;
  std::unique_ptr<App> app = std::make_unique<App>(kit, ports, clock, Paths::under("/tmp", "/tmp"));
  Fixture() {
    kit.openPictureLibrary(UHM_PICTURE_LIBRARY);
    kit.createForm({"MAIN", "Main", "", 800, 600, ""});
    kit.addControl("MAIN", controlAt(1010, ControlKind::Canvas, 221, 100, 358, 358));
  }
};

// Loading and freeing are timed together; freeing in each iteration keeps the sets from piling up.
void BM_LoadPictureSet(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    loadPictureSet(*f.app);
    freePictureSet(*f.app);
  }
}
BENCHMARK(BM_LoadPictureSet)->Unit(benchmark::kMillisecond);

void BM_FetchAndDrawDial(benchmark::State& state) {
  Fixture f;
  int heading = 0;
  for (auto _ : state) {
    char name[16];
    // The doubled percent sign prints one, so heading 7 gives "%hsi007": 7 characters and the
    // terminator, well within the 16 of the buffer.
    std::snprintf(name, sizeof name, "%%hsi%03d", heading);
    const PictureHandle dial = f.kit.loadPicture(name);
    f.kit.drawPicture("MAIN", 1010, dial, 0, 0, 358, 358);
    f.kit.freePicture(dial);
    f.kit.refreshCanvas("MAIN", 1010);
    // A step of 7 asks for a different dial each time and goes through all 360 names before any
    // repeats.
    heading = (heading + 7) % 360;
  }
}
BENCHMARK(BM_FetchAndDrawDial)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Runs straight from main without kit.run; each benchmark builds its own Fixture, which needs
  // the QApplication above to exist already.
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
