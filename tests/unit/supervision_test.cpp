/*
 * Drives the started program with fake timer ticks and checks how it supervises the sensor link.
 * Slow ticks announce a changed data source, while display ticks advance a watchdog that trips on
 * the 41st and then updates link state, lamps, row texts and the status log. The tests write the
 * navigation state directly instead of feeding frames, tick a whole watchdog period, then read the
 * log and the controls. Since no frame arrives to restart the count, the exact number of ticks
 * decides each result.
 */
#include "link/supervision.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "core/form_names.h"
#include "core/panel_lamps.h"
#include "core/status_list.h"
#include "display/main_window_controls.h"
#include "test_app.h"

namespace uhm {
namespace {

// Every test gets a new fixture with a freshly started program, so tick counts and the slow phase
// begin from the same point each time.
class SupervisionTest : public ::testing::Test {
 protected:
  void SetUp() override { t.start(); }
  std::vector<std::string> statusLines() { return t.statusLines(); }
  // Returns a copy because the vector is a temporary that is gone after the statement. It needs at
  // least one logged line, since back() on an empty vector is undefined.
  std::string lastLine() { return statusLines().back(); }

  test::TestApp t;
};

TEST_F(SupervisionTest, DataSourceIsAnnouncedOnceAtTheNextPhaseA) {
  // Sources 4 and 5 share one text, so for 5 the last line would look the same without a new
  // announcement; the check of announcedDataSource is what shows the change was taken.
  const std::vector<std::pair<int, std::string>> table = {
      {1, "12:34:56 uHM detected as datasource"},
      {2, "12:34:56 uRT detected as datasource"},
      {3, "12:34:56 uMK detected as datasource"},
      {4, "12:34:56 uBX detected as datasource"},
      {5, "12:34:56 uBX detected as datasource"}};
  // Each round uses four slow ticks, A, B, A, B. An even number is needed so that the next round's
  // first tick is phase A again.
  for (const auto& [source, line] : table) {
    t.state().dataSource = static_cast<DataSource>(source);
    t.kit.tick(kSlowTimer);  // phase A announces
    EXPECT_EQ(lastLine(), line);
    EXPECT_EQ(t.state().announcedDataSource, static_cast<DataSource>(source));
    const std::size_t count = statusLines().size();
    t.kit.tick(kSlowTimer);  // phase B
    t.kit.tick(kSlowTimer);  // phase A again: no change, no line
    t.kit.tick(kSlowTimer);  // phase B
    EXPECT_EQ(statusLines().size(), count);
  }
}

TEST_F(SupervisionTest, NoSourceYetAddsNoLine) {
  // Nothing is announced at first, so source None differs but has nothing to say.
  const std::size_t count = statusLines().size();
  t.kit.tick(kSlowTimer);
  EXPECT_EQ(statusLines().size(), count);
  // None is recorded as announced even though no line was written.
  EXPECT_EQ(t.state().announcedDataSource, DataSource::None);
}

TEST_F(SupervisionTest, LossOfAFlowingLinkIsReportedThenRetriedEvery41Ticks) {
  NavState& s = t.state();
  s.linkState = LinkState::Flowing;
  s.recoveryDue = false;
  // Stands for a frame cut off halfway. The loss must drop the partial frame, or the first bytes
  // after a reconnection would be read as its continuation.
  s.frameState = 3;
  s.frameIndex = 12;
  s.magneticHeadingValid = true;
  s.setHeadingSensorStatus(0x9F);

  // At 46 ms a tick this is about 1.9 seconds of silence. The loss comes on tick 41, ticks 42 to
  // 81 add nothing, and tick 82 writes the retry line, so the count starts over at each trip.
  t.ticks(kDisplayTimer, 41);
  EXPECT_EQ(lastLine(), "12:34:56 Comms from remote lost!");
  EXPECT_EQ(s.linkState, LinkState::Lost);
  EXPECT_TRUE(s.recoveryDue);
  EXPECT_EQ(s.frameState, 0);
  EXPECT_EQ(s.frameIndex, 0);
  EXPECT_FALSE(s.magneticHeadingValid);
  EXPECT_EQ(s.headingSensorStatus(), 0);

  const std::size_t count = statusLines().size();
  t.ticks(kDisplayTimer, 40);
  EXPECT_EQ(statusLines().size(), count);
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(lastLine(), "12:34:56 Trying to reacquire comms...");
  EXPECT_EQ(statusLines().size(), count + 1);
}

TEST_F(SupervisionTest, StatusListKeepsItsNewestLinesForARunOfAnyLength) {
  // Weeks of a silent sensor: a line every 41 ticks, far more than the log keeps.
  for (int i = 0; i < 100000; ++i)
    addStatusLine(*t.app, "line " + std::to_string(i));
  const std::vector<std::string> lines = t.statusLines();
  ASSERT_EQ(lines.size(), kStatusLogLimit);
  // Lines are numbered from 0, so the oldest one kept is the total minus the limit, and everything
  // logged at start-up has been pushed out.
  EXPECT_EQ(lines.front(), "line " + std::to_string(100000 - kStatusLogLimit));
  EXPECT_EQ(lines.back(), "line 99999");
  // The window's list shows the same lines on the next tick, the newest scrolled to.
  t.kit.tick(kDisplayTimer);
  // Equality also means that the version line, which start-up put in the window's list ahead of
  // the log's lines, has given way.
  EXPECT_EQ(t.kit.lines(kMainForm, StatusList), lines);
  EXPECT_EQ(t.kit.control(kMainForm, StatusList)->scrolledToLine,
            static_cast<int>(kStatusLogLimit) - 1);

  // The cycle that fills it in a real run keeps going at the bound.
  t.state().linkState = LinkState::Lost;
  // Together with the single tick above this makes 42: the watchdog trips on the 41st, and one
  // more tick follows in which the window's list can take up the new line.
  t.ticks(kDisplayTimer, 41);
  EXPECT_EQ(t.statusLines().size(), kStatusLogLimit);
  EXPECT_EQ(t.kit.lines(kMainForm, StatusList).size(), kStatusLogLimit);
  EXPECT_EQ(lastLine(), "12:34:56 Trying to reacquire comms...");
  EXPECT_EQ(t.kit.lines(kMainForm, StatusList).back(), lastLine());
}

TEST_F(SupervisionTest, LinkThatNeverFlowedTripsSilently) {
  // None of these states has seen data flow, so the trip writes no line and leaves the state as it
  // was.
  for (const int state : {-2, -1, 0, 1}) {
    t.state().linkState = static_cast<LinkState>(state);
    const std::size_t count = statusLines().size();
    t.ticks(kDisplayTimer, 41);
    EXPECT_EQ(statusLines().size(), count) << state;
    EXPECT_EQ(t.state().linkState, static_cast<LinkState>(state));
    // Zero after exactly 41 ticks shows that the watchdog did trip, and it gives the next state a
    // full period of its own.
    EXPECT_EQ(t.state().commsWatchdog, 0);
  }
}

TEST_F(SupervisionTest, LossLampsFollowTheDevice) {
  NavState& s = t.state();
  const auto lamp = [&](int id) { return t.kit.control(kMainForm, id)->pictureName; };
  // Set once for all three cases. After the first trip the link is Lost, so the later cases show
  // that a retry trip sets the lamps again for the current source.
  s.linkState = LinkState::Flowing;
  s.dataSource = DataSource::UbxSecondBoard;
  // With the uBX lost, its own lamp turns red, and the devices marked valid or referenced below
  // turn yellow instead of grey.
  s.ubxHeadingMode = 5;
  s.uhmValid = Validity::Valid;
  s.urtValid = Validity::Valid;
  s.urtHeadingReference = 2;
  t.ticks(kDisplayTimer, 41);
  EXPECT_EQ(lamp(UhmLamp), "%YELLED");
  EXPECT_EQ(lamp(UrtLamp), "%YELLED");
  EXPECT_EQ(lamp(NsgLamp), "%YELLED");
  EXPECT_EQ(lamp(UmkLamp), "%GRYLED");
  EXPECT_EQ(lamp(UbxLamp), "%REDLED");
  EXPECT_EQ(t.kit.text(kMainForm, UbxStatusText), "Comms from uBX lost!");

  s.dataSource = DataSource::Uhm;
  t.ticks(kDisplayTimer, 41);
  EXPECT_EQ(lamp(UhmLamp), "%REDLED");
  EXPECT_EQ(lamp(UbxLamp), "%GRYLED");
  EXPECT_EQ(t.kit.text(kMainForm, UhmStatusText), "Comms from uHM lost!");

  s.dataSource = DataSource::Urt;
  // Undoes two of the conditions that gave yellow in the first case, so the uHM and NSG lamps are
  // now expected grey.
  s.uhmValid = Validity::NotValid;
  s.urtHeadingReference = 0;
  t.ticks(kDisplayTimer, 41);
  EXPECT_EQ(lamp(UhmLamp), "%GRYLED");
  EXPECT_EQ(lamp(UrtLamp), "%REDLED");
  EXPECT_EQ(lamp(NsgLamp), "%GRYLED");
  EXPECT_EQ(t.kit.text(kMainForm, UrtStatusText), "Comms from uRT lost!");
}

// Devices the table above does not reach: a uMK, no device yet, a uBX whose mode is not known.
TEST_F(SupervisionTest, LossLampsOfAUmkNoSourceAndAUbxOfUnknownMode) {
  NavState& s = t.state();
  // The expected lists below follow this order: uHM, uRT, uMK, NSG, uBX.
  const int lamps[] = {UhmLamp, UrtLamp, UmkLamp, NsgLamp, UbxLamp};
  const auto lampNames = [&] {
    std::vector<std::string> names;
    for (const int id : lamps)
      names.push_back(t.kit.control(kMainForm, id)->pictureName);
    return names;
  };
  // Changes the lamps in the state; the pictures are read only after ticks. Starting each case
  // from green, which no loss produces here, tells a lamp that was set from one left alone.
  const auto setAll = [&](LampColour colour) {
    for (const Lamp lamp : {Lamp::Uhm, Lamp::Urt, Lamp::Umk, Lamp::Nsg, Lamp::Ubx})
      setLamp(s, lamp, colour);
  };
  s.linkState = LinkState::Flowing;
  s.uhmValid = Validity::Valid;
  s.urtValid = Validity::Valid;
  s.urtHeadingReference = 2;

  setAll(LampColour::Green);
  // The uHM and uRT are still marked valid, yet their lamps go grey: behind a lost uMK they do not
  // turn yellow as they do behind a uBX.
  s.dataSource = DataSource::Umk;
  t.ticks(kDisplayTimer, 41);
  EXPECT_EQ(lampNames(),
            (std::vector<std::string>{"%GRYLED", "%GRYLED", "%REDLED", "%GRYLED", "%GRYLED"}));
  EXPECT_EQ(t.kit.text(kMainForm, UmkStatusText), "Comms from uMK lost!");

  setAll(LampColour::Green);
  s.dataSource = DataSource::None;
  t.ticks(kDisplayTimer, 41);
  EXPECT_EQ(lampNames(), std::vector<std::string>(5, "%GRYLED"));
  // The uMK row showed its loss a moment ago, so this also checks that the old text is gone.
  for (const int row : {UhmStatusText, UrtStatusText, UmkStatusText, UbxStatusText})
    EXPECT_EQ(t.kit.text(kMainForm, row).find("lost"), std::string::npos) << row;

  setAll(LampColour::Green);
  s.dataSource = DataSource::UbxFirstBoard;
  s.ubxHeadingMode = -1;  // not reported yet: the lamps stay, the row text is set
  t.ticks(kDisplayTimer, 41);
  EXPECT_EQ(lampNames(), std::vector<std::string>(5, "%GRNLED"));
  EXPECT_EQ(t.kit.text(kMainForm, UbxStatusText), "Comms from uBX lost!");
}

}  // namespace
}  // namespace uhm
