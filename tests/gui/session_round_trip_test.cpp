// A session recorded from the simulator of each device through the program's own serial path,
// replayed by the simulator at ten times its speed through the same path: the program decodes
// the same sequence of states from the replay as it did live.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <filesystem>
#include <fstream>

#include "app/after_good_frame.h"
#include "core/app.h"
#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "fake_clock.h"
#include "fake_kit.h"
#include "link/frame_receiver.h"
#include "link/recording.h"
#include "link/serial_link.h"
#include "platform/qt_serial_ports.h"
#include "state_dump.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

// The program's link on the device the simulator prints, with a fake screen.
class Link {
 public:
  // Writes the port map before anything can open COM1. Creating home/Configs also creates the
  // folders above it, and the test relies on this: its recording goes into the parent of this
  // home.
  Link(const fs::path& home, const std::string& device) {
    fs::create_directories(home / "Configs");
    std::ofstream(home / "Configs" / "serialports.cfg") << "COM1=" << device << "\n";
    app_ = std::make_unique<App>(kit_, ports_, clock_, Paths::under(home, home));
    initialiseNavState(app_->state);
    (void)kit_.createForm({kMainForm, "main", "", 800, 600, ""});
    for (const ControlSpec& row : mainWindowControls())
      kit_.addControl(kMainForm, row);
  }
  ~Link() { ports_.close(PortSlot::Sensor); }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  App& app() { return *app_; }

  // The state after each of the next `frames` frames (good or damaged).
  std::vector<std::string> decode(std::size_t frames, int timeoutMs) {
    std::vector<std::string> states;
    QElapsedTimer elapsed;
    elapsed.start();
    // Each pass lets Qt read the port for at most 20 ms, then takes every frame already received.
    // When time runs out the list is returned short, so callers must check its length.
    while (states.size() < frames && elapsed.elapsed() < timeoutMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      for (;;) {
        const int result = receiveAndDispatch(*app_);
        // These two results mean no frame was completed, so they add no state; going back to the
        // outer loop lets more bytes arrive.
        if (result == kNothingWaiting || result == kInputRanOut) break;
        states.push_back(test::dumpState(app_->state, result));
        if (states.size() == frames) break;
      }
    }
    return states;
  }

 private:
  test::FakeKit kit_;
  QtSerialPorts ports_;
  test::FakeClock clock_;
  // Declared last so that it is destroyed first, before the kit, ports and clock it was built
  // with.
  std::unique_ptr<App> app_;
};

// Runs the simulator as a child process for the lifetime of the object. The first line it prints
// is taken as the device path; device stays empty if the start or the first output takes over five
// seconds, so tests check it before use.
struct Simulator {
  explicit Simulator(const QStringList& arguments) {
    process.start(QString::fromStdString((fs::path(UHM_BIN_DIR) / "uhmsim").string()),
                  arguments + QStringList{"--watch-stdin"});
    if (process.waitForStarted(5000) && process.waitForReadyRead(5000)) {
      device = process.readLine().trimmed().toStdString();
    }
  }
  ~Simulator() {
    // Gives the child end of file on its standard input, then allows it five seconds to finish.
    process.closeWriteChannel();
    process.waitForFinished(5000);
  }
  QProcess process;
  std::string device;
};

// The parameter is the device name handed to the simulator, and also part of the folder name.
class SessionRoundTripTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SessionRoundTripTest, TheReplayDecodesAsTheLiveSessionDid) {
  constexpr std::size_t kFrames = 40;  // two seconds at 20 Hz
  // Device name and process id keep runs going on at the same time out of each other's folders.
  const fs::path home = fs::temp_directory_path() / ("uhmnav-roundtrip-" + std::string(GetParam()) +
                                                     std::to_string(::getpid()));
  const fs::path recording = home / "session.rec";

  std::vector<std::string> live;
  {
    // The link is declared after the simulator, so at the end of the block the port closes before
    // the simulator is stopped.
    Simulator simulator({"--device", GetParam(), "--rate", "20"});
    ASSERT_FALSE(simulator.device.empty());
    Link link(home / "live", simulator.device);
    ASSERT_TRUE(openSensorPort(link.app()));
    link.app().recordPath = recording.string();
    // Recording starts before the first frame is decoded and stops after the last, so it spans all
    // the states kept in live.
    startRecording(link.app());
    ASSERT_TRUE(link.app().recorder.active()) << link.app().recorder.error();
    live = link.decode(kFrames, 10000);
    stopRecording(link.app());
  }
  // Without this check, two runs that both timed out with no frames would compare equal and pass.
  ASSERT_EQ(live.size(), kFrames);

  std::vector<std::string> replayed;
  {
    Simulator simulator({"--replay", QString::fromStdString(recording.string()), "--speed", "10",
                         "--start-after", "1"});
    ASSERT_FALSE(simulator.device.empty());
    Link link(home / "replay", simulator.device);
    ASSERT_TRUE(openSensorPort(link.app()));
    replayed = link.decode(kFrames, 10000);
  }
  fs::remove_all(home);
  // Comparing whole lists also catches a replay that came up short, such as 39 states against 40.
  EXPECT_EQ(replayed, live);
}

// The last argument names each instance after its device, which works because these names are
// unique and purely alphanumeric, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(EachDevice, SessionRoundTripTest,
                         ::testing::Values("uhm", "urt", "umk", "ubx"),
                         [](const ::testing::TestParamInfo<const char*>& device) {
                           return std::string(device.param);
                         });

}  // namespace
}  // namespace uhm
