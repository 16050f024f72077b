// The uMK magnetic calibration form: its buttons, the progress bars and percentage, the
// device's table as a curve, and the questions before erase and save.
#include "calibration/mag_calibration.h"

#include <gtest/gtest.h>

#include "app/after_good_frame.h"
#include "app/startup.h"
#include "calibration/calibration_form_controls.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "display/main_window_controls.h"
#include "frames.h"
#include "link/frame_receiver.h"
#include "protocol/frame_types.h"
#include "setup/setup_form_controls.h"
#include "test_app.h"

namespace uhm {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes progressReport(int heading, int value, int readings) {
  return test::makeFrame(
      kUmkCalStatus,
      {static_cast<std::uint8_t>(heading & 0xFF), static_cast<std::uint8_t>((heading >> 8) & 0xFF),
       static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
       static_cast<std::uint8_t>(readings)});
}

TEST(MagCalibrationMathTest, TableBytesAndPercentDone) {
  EXPECT_EQ(magTableEntry(0), 0);
  EXPECT_EQ(magTableEntry(127), 127);
  EXPECT_EQ(magTableEntry(128), 0);
  EXPECT_EQ(magTableEntry(129), -127);
  EXPECT_EQ(magTableEntry(255), -1);
  MagCalProgress progress;
  EXPECT_DOUBLE_EQ(magCalPercentDone(progress), 0.0);
  progress.entries[17].readings = 50;
  EXPECT_NEAR(magCalPercentDone(progress), 0.2778, 1e-4);
  for (MagCalEntry& entry : progress.entries)
    entry.readings = 50;
  EXPECT_DOUBLE_EQ(magCalPercentDone(progress), 100.0);
}

class MagCalibrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.start();
    t.openSensorLink();
    s().linkState = LinkState::Flowing;
    t.kit.click(kMainForm, SetupButton);
    t.kit.click(kSetupForm, CalibrateUmkButton);
    ASSERT_TRUE(t.kit.formExists(kMagCalForm));
    t.kit.draws.clear();
  }
  void receive(const Bytes& frame) {
    t.ports.feedSensor(frame);
    ASSERT_EQ(receiveAndDispatch(*t.app), kGoodFrame);
  }
  std::vector<int> sent() {
    std::vector<int> numbers;
    for (const auto& frame : t.ports.sensor().writes)
      numbers.push_back(frame[3]);
    t.ports.sensor().writes.clear();
    return numbers;
  }
  std::string status() { return t.kit.text(kMagCalForm, MagCalStatusLabel); }
  // The bars drawn on the progress canvas: x, top and colour.
  std::vector<std::tuple<int, int, int>> bars() {
    std::vector<std::tuple<int, int, int>> drawn;
    for (const auto& d : t.kit.draws) {
      if (d.canvas == MagProgressCanvas && d.picture == "line") {
        drawn.emplace_back(d.x, -d.height, d.colour);  // drawn upwards from the bottom
      }
    }
    t.kit.draws.clear();
    return drawn;
  }
  NavState& s() { return t.state(); }
  test::TestApp t;
};

TEST_F(MagCalibrationTest, ButtonsSendTheirCommandsOnlyWhileTheLinkIsUp) {
  const struct {
    int button;
    int command;
    const char* status;
  } buttons[] = {{StartMagCalButton, 131, "Sending 'Start Calibration' command"},
                 {StopMagCalButton, 132, "Sending 'Stop Calibration' command"},
                 {RequestMagTableButton, 133, "Sending 'Request Table' command"}};
  for (const auto& b : buttons) {
    t.kit.click(kMagCalForm, b.button);
    EXPECT_EQ(sent(), std::vector<int>{b.command});
    EXPECT_EQ(status(), b.status);
    EXPECT_EQ(s().magCal.statusCountdown, 5);
  }
  s().linkState = LinkState::Waiting;
  t.kit.setText(kMagCalForm, MagCalStatusLabel, "unchanged");
  for (const auto& b : buttons)
    t.kit.click(kMagCalForm, b.button);
  t.kit.boxAnswers = {BoxAnswer::Yes};
  t.kit.click(kMagCalForm, EraseMagTableButton);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(t.kit.boxes.empty());
  EXPECT_EQ(status(), "unchanged");
}

TEST_F(MagCalibrationTest, EraseAndSaveAskFirstAndLookAtTheLinkAgainAfterTheAnswer) {
  t.kit.boxAnswers = {BoxAnswer::No};
  t.kit.click(kMagCalForm, EraseMagTableButton);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(status(), "Command Cancelled.");
  ASSERT_EQ(t.kit.boxes.size(), 1u);
  EXPECT_EQ(t.kit.boxes[0].title, "Think First!");
  EXPECT_EQ(t.kit.boxes[0].text, "Are you sure you want to do this?");
  // The cancellation stays for five seconds, then the form waits again.
  for (int second = 0; second < 4; ++second)
    advanceMagCalStatus(*t.app);
  EXPECT_EQ(status(), "Command Cancelled.");
  advanceMagCalStatus(*t.app);
  EXPECT_EQ(status(), "Waiting for User Command");

  t.kit.boxAnswers = {BoxAnswer::Yes};
  t.kit.click(kMagCalForm, SaveMagTableButton);
  EXPECT_EQ(sent(), std::vector<int>{134});
  EXPECT_EQ(status(), "Sending 'Save Look-Up Table' command");
  t.kit.boxAnswers = {BoxAnswer::Yes};
  t.kit.click(kMagCalForm, EraseMagTableButton);
  EXPECT_EQ(sent(), std::vector<int>{135});
  EXPECT_EQ(status(), "Sending 'Erase Table' command");

  // The link goes down while the question is open: nothing is sent.
  t.kit.boxAnswers = {BoxAnswer::Yes};
  t.kit.whileModal = [&] { s().linkState = LinkState::Closed; };
  t.kit.click(kMagCalForm, EraseMagTableButton);
  EXPECT_TRUE(sent().empty());
  EXPECT_NE(status(), "Sending 'Erase Table' command");
}

TEST_F(MagCalibrationTest, ProgressBarsGrowHeadingByHeading) {
  receive(progressReport(10, 480, 25));
  EXPECT_EQ(bars(), (std::vector<std::tuple<int, int, int>>{{0, 0, 2}, {10, 50, 14}}));
  receive(progressReport(11, 480, 50));  // heading 11 done: the previous bar stays green
  EXPECT_EQ(bars(), (std::vector<std::tuple<int, int, int>>{{10, 50, 2}, {11, 100, 14}}));
  receive(progressReport(12, 480, 50));  // the previous (done) bar turns red
  EXPECT_EQ(bars(), (std::vector<std::tuple<int, int, int>>{{11, 100, 4}, {12, 100, 14}}));
  receive(progressReport(11, 470, 50));  // done again: light red, nothing stored
  EXPECT_EQ(bars(), (std::vector<std::tuple<int, int, int>>{{12, 100, 4}, {11, 100, 12}}));
  EXPECT_EQ(s().magCal.entries[11].value, 480);
  EXPECT_EQ(s().magCal.lastDrawnHeading, 12);
  receive(progressReport(13, 480, 0));    // no readings: nothing drawn or stored
  receive(progressReport(400, 480, 20));  // not a heading
  EXPECT_TRUE(bars().empty());
  EXPECT_EQ(s().magCal.packetCount, 6);
  EXPECT_EQ(status(), "Packet no.=5  Hdg=013  Rdgs=00  % Done=0.7%");
  EXPECT_EQ(s().magCal.statusCountdown, 5);
}

// The palette button pressed in the middle of a calibration: on the next display tick the bars
// are drawn again in the new colours as they stood, a bar hidden by a later one left out, and
// the device's table curve with them.
TEST_F(MagCalibrationTest, AnotherPaletteDrawsTheProgressAndTheTableAgainAsTheyStood) {
  receive(progressReport(10, 480, 25));
  receive(progressReport(11, 480, 50));
  receive(progressReport(12, 480, 50));
  receive(progressReport(11, 470, 50));  // done again: light red over the whole bar
  receive(progressReport(20, 480, 40));
  receive(progressReport(20, 480, 10));  // a shorter bar over a taller one: both show
  receive(test::makeFrame(kUmkCalTable, Bytes(kUmkCalTableLength - 5, 10)));
  bars();
  refreshOpenForms(*t.app);
  EXPECT_TRUE(t.kit.draws.empty()) << "nothing drawn again while the palette stays";

  t.kit.click(kMainForm, PaletteButton);
  refreshOpenForms(*t.app);
  const auto progressBlank =
      std::find_if(t.kit.draws.begin(), t.kit.draws.end(), [](const auto& d) {
        return d.canvas == MagProgressCanvas && d.picture == "%UMKCALPROGBLNK";
      });
  EXPECT_NE(progressBlank, t.kit.draws.end());
  const auto curve = std::find_if(t.kit.draws.begin(), t.kit.draws.end(), [](const auto& d) {
    return d.canvas == MagTableCanvas && d.picture == "polyline";
  });
  ASSERT_NE(curve, t.kit.draws.end());
  EXPECT_EQ(curve->points[5].y, 115);
  // From the bottom of each column up: heading 0 has the first "previous" bar, no readings high.
  EXPECT_EQ(bars(),
            (std::vector<std::tuple<int, int, int>>{
                {0, 0, 2}, {10, 50, 2}, {11, 100, 12}, {12, 100, 2}, {20, 80, 2}, {20, 20, 14}}));

  // Started again: the canvas is blank, and so it stays in the next palette.
  t.kit.click(kMagCalForm, StartMagCalButton);
  t.kit.click(kMainForm, PaletteButton);
  t.kit.draws.clear();
  refreshOpenForms(*t.app);
  EXPECT_TRUE(bars().empty());
}

TEST_F(MagCalibrationTest, TheDevicesTableIsDrawnAroundTheMiddleLine) {
  Bytes table(kUmkCalTableLength - 5, 0);
  table[0] = 128;  // 0
  table[1] = 255;  // -1
  table[2] = 127;  // +127
  table[359] = 10;
  receive(test::makeFrame(kUmkCalTable, table));
  const auto curve = std::find_if(t.kit.draws.begin(), t.kit.draws.end(),
                                  [](const auto& d) { return d.picture == "polyline"; });
  ASSERT_NE(curve, t.kit.draws.end());
  EXPECT_EQ(curve->canvas, MagTableCanvas);
  EXPECT_EQ(curve->colour, 14);
  ASSERT_EQ(curve->points.size(), 360u);
  EXPECT_EQ(curve->points[0].y, 125);
  EXPECT_EQ(curve->points[1].y, 126);
  EXPECT_EQ(curve->points[2].y, -2);
  EXPECT_EQ(curve->points[359].x, 359);
  EXPECT_EQ(curve->points[359].y, 115);
}

TEST_F(MagCalibrationTest, ReportsWhileTheFormIsClosedAreStillKept) {
  t.kit.click(kMagCalForm, MagCalCloseButton);
  ASSERT_FALSE(t.kit.formExists(kMagCalForm));
  receive(progressReport(200, 480, 50));
  EXPECT_EQ(s().magCal.entries[200].done, 1);
  EXPECT_TRUE(bars().empty());
}

}  // namespace
}  // namespace uhm
