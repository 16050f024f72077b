/*
 * Checks the main window's instruments by the names of the pictures they draw. A test puts a value
 * into the state, calls a draw function once per simulated tick, and reads back what the test kit
 * recorded for that canvas. With smoothing off a picture jumps to its target; with it on, it walks
 * there over several ticks. The dial also feeds a running count of degrees turned, which the turns
 * readout shows in whole turns and tenths.
 */
#include "display/instruments.h"

#include <gtest/gtest.h>

#include <set>

#include "app/startup.h"
#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "display/readouts.h"
#include "test_app.h"

namespace uhm {
namespace {

class InstrumentsTest : public ::testing::Test {
 protected:
  // Starting the app already draws every instrument, so the record is not empty when a test body
  // begins.
  void SetUp() override { t.start(); }

  // Pictures drawn on a canvas from now on.
  std::vector<std::string> drawnOn(int canvas) {
    std::vector<std::string> names;
    for (std::size_t i = mark; i < t.kit.draws.size(); ++i) {
      if (t.kit.draws[i].canvas == canvas) names.push_back(t.kit.draws[i].picture);
    }
    return names;
  }
  void markDraws() { mark = t.kit.draws.size(); }
  // Gives an empty string if nothing was drawn since the mark. Without a new mark, a skipped draw
  // still returns the older picture.
  std::string lastOn(int canvas) {
    const auto names = drawnOn(canvas);
    return names.empty() ? std::string() : names.back();
  }
  std::string turnsText() {
    const auto& cache = t.app->views.readouts.cache[1];
    return std::string(cache.text.begin(), cache.text.end());
  }
  void smoothing(bool on) {
    t.app->settings.headingSmoothing = on ? 1 : 0;
    t.app->settings.attitudeSmoothing = on ? 1 : 0;
  }

  test::TestApp t;
  // An index into the kit's growing list of draws, not a copy. At 0 it takes in the start-up
  // pictures too.
  std::size_t mark = 0;
};

TEST_F(InstrumentsTest, DialRoundsHalvesToEven) {
  smoothing(false);
  // Halves go to the even neighbour: 0.5 gives 0, but 1.5 gives 2 and 3.5 gives 4. 359.5 rounds to
  // 360, which wraps to picture 000.
  const std::vector<std::pair<float, std::string>> table = {
      {0.5f, "%HSI000"},   {1.5f, "%HSI002"}, {359.6f, "%HSI000"}, {359.5f, "%HSI000"},
      {132.3f, "%HSI132"}, {2.5f, "%HSI002"}, {3.5f, "%HSI004"},   {90.49f, "%HSI090"}};
  for (const auto& [heading, picture] : table) {
    t.state().heading = heading;
    drawHeadingDial(*t.app, Redraw::Forced);
    EXPECT_EQ(lastOn(HeadingDial), picture) << heading;
  }
}

TEST_F(InstrumentsTest, DampedDialTakesTheShortWayRoundThroughNorth) {
  smoothing(false);
  t.state().heading = 350.0f;
  drawHeadingDial(*t.app, Redraw::OnChange);
  const int turnsBefore = t.app->views.instruments.turnDegrees;
  smoothing(true);
  t.state().heading = 10.0f;
  markDraws();
  // From 350 to 10 is 20 degrees through north. The twelve ticks make one step of 4, four of 2 and
  // seven of 1, which is 19 degrees, so one more tick is needed to reach 10.
  for (int tick = 0; tick < 12; ++tick)
    drawHeadingDial(*t.app, Redraw::OnChange);
  EXPECT_EQ(
      drawnOn(HeadingDial),
      (std::vector<std::string>{"%HSI354", "%HSI356", "%HSI358", "%HSI000", "%HSI002", "%HSI003",
                                "%HSI004", "%HSI005", "%HSI006", "%HSI007", "%HSI008", "%HSI009"}));
  drawHeadingDial(*t.app, Redraw::OnChange);
  EXPECT_EQ(lastOn(HeadingDial), "%HSI010");
  EXPECT_EQ(t.app->views.instruments.turnDegrees - turnsBefore, 20);
}

TEST_F(InstrumentsTest, UndampedJumpsCountTurnsBothWays) {
  smoothing(false);
  t.state().heading = 350.0f;
  drawHeadingDial(*t.app, Redraw::OnChange);
  // Taken after the first draw, so that the move from the start-up picture to 350 stays out of the
  // differences below.
  const int start = t.app->views.instruments.turnDegrees;
  t.state().heading = 10.0f;
  drawHeadingDial(*t.app, Redraw::OnChange);
  EXPECT_EQ(lastOn(HeadingDial), "%HSI010");
  EXPECT_EQ(t.app->views.instruments.turnDegrees - start, 20);
  t.state().heading = 350.0f;
  drawHeadingDial(*t.app, Redraw::OnChange);
  EXPECT_EQ(t.app->views.instruments.turnDegrees - start, 0);
}

TEST_F(InstrumentsTest, ForcedRedrawDrawsTheSamePictureAndCountsNoTurn) {
  smoothing(true);
  t.state().heading = 45.0f;
  // Enough ticks for the damped dial to settle on 45. If it were still walking, the forced draw
  // could move it and count a turn.
  for (int i = 0; i < 40; ++i)
    drawHeadingDial(*t.app, Redraw::OnChange);
  const int turns = t.app->views.instruments.turnDegrees;
  markDraws();
  drawHeadingDial(*t.app, Redraw::Forced);
  EXPECT_EQ(drawnOn(HeadingDial), std::vector<std::string>{"%HSI045"});
  EXPECT_EQ(t.app->views.instruments.turnDegrees, turns);
  markDraws();
  drawHeadingDial(*t.app, Redraw::OnChange);  // unchanged: nothing at all
  EXPECT_TRUE(drawnOn(HeadingDial).empty());
}

TEST_F(InstrumentsTest, TwoRevolutionsReadPlusTwoAndResetReadsZero) {
  smoothing(false);
  for (int lap = 0; lap < 2; ++lap) {
    for (int h = 0; h < 360; h += 90) {
      // Quarter turns keep the short way unambiguous, as a jump of 180 would not. Two laps of four
      // steps add up to 720 degrees, read as 2.0.
      t.state().heading = static_cast<float>(h + 90 >= 360 ? 0 : h + 90);
      drawHeadingDial(*t.app, Redraw::OnChange);
    }
  }
  EXPECT_EQ(turnsText(), " +2.0");
  t.kit.click(kMainForm, ResetButton);
  EXPECT_EQ(t.app->views.instruments.turnDegrees, 0);
  EXPECT_EQ(turnsText(), " +0.0");
}

TEST_F(InstrumentsTest, FirstDrawOfTheDialCountsNoTurn) {
  EXPECT_EQ(t.app->views.instruments.dialShown, 0);
  EXPECT_EQ(t.app->views.instruments.turnDegrees, 0);
  EXPECT_EQ(turnsText(), " +0.0");
}

// The sensor turned slowly, one degree per tick, through whole circles: the counter must read
// exact whole turns, from the start and after Reset, both ways round.
TEST_F(InstrumentsTest, SlowFullTurnsReadWholeTurnsBothWays) {
  struct Case {
    int direction;
    int laps;
    bool resetFirst;
    const char* reads;
  };
  for (const Case& c :
       {Case{+1, 1, false, " +1.0"}, Case{-1, 1, false, " -1.0"}, Case{+1, 1, true, " +1.0"},
        Case{-1, 1, true, " -1.0"}, Case{+1, 2, true, " +2.0"}, Case{-1, 2, true, " -2.0"}}) {
    // A new app for each case, because the count and the dial position would otherwise carry over
    // from the case before.
    test::TestApp fresh;
    fresh.start();
    fresh.app->settings.headingSmoothing = 1;
    if (c.resetFirst) fresh.kit.click(kMainForm, ResetButton);
    int heading = 0;
    for (int step = 0; step < 360 * c.laps; ++step) {
      // Adding 360 keeps the remainder from going negative: from 0 a step of -1 gives 359, not -1.
      heading = (heading + c.direction + 360) % 360;
      fresh.state().heading = static_cast<float>(heading);
      drawHeadingDial(*fresh.app, Redraw::OnChange);
    }
    const auto& cache = fresh.app->views.readouts.cache[1];
    EXPECT_EQ(std::string(cache.text.begin(), cache.text.end()), c.reads)
        << c.direction << " x" << c.laps << (c.resetFirst ? " after Reset" : "");
  }
}

TEST_F(InstrumentsTest, DrawingTheDialCoversTheFlags) {
  showHsiFlag(*t.app);
  EXPECT_EQ(t.kit.draws.back().picture, "%HSIFLAG");
  EXPECT_EQ(t.kit.draws.back().x, 21);
  EXPECT_EQ(t.kit.draws.back().y, 55);
  EXPECT_TRUE(t.app->views.instruments.hsiFlagShown);
  // The heading must differ from the picture shown, since an unchanged dial draws nothing under
  // OnChange.
  t.state().heading = 200.0f;
  smoothing(false);
  drawHeadingDial(*t.app, Redraw::OnChange);
  EXPECT_FALSE(t.app->views.instruments.hsiFlagShown);
  showFreeFlag(*t.app);
  EXPECT_EQ(t.kit.draws.back().picture, "%FREEFLAG");
}

TEST_F(InstrumentsTest, PitchAndRollPictures) {
  smoothing(false);
  struct Case {
    float pitch, roll;
    const char* pitchPicture;
    const char* rollPicture;
  };
  // Pitch pictures count half degrees, rounded half to even and limited to 60: 0.75 is 1.5 halves
  // and gives 02, while 45 is 90 halves and gives 60. Roll pictures count whole degrees with the
  // fraction cut off, up to 90: 30.7 gives 30 and -0.9 gives 000.
  const Case cases[] = {{0.25f, -0.9f, "%P000", "%R000"},
                        {0.75f, 91.0f, "%PU02", "%RC90"},
                        {45.0f, -91.0f, "%PU60", "%RA90"},
                        {-10.0f, 30.7f, "%PD20", "%RC30"},
                        {-0.75f, -30.7f, "%PD02", "%RA30"}};
  for (const Case& c : cases) {
    t.state().pitch = c.pitch;
    t.state().roll = c.roll;
    drawPitch(*t.app, Redraw::Forced);
    drawRoll(*t.app, Redraw::Forced);
    EXPECT_EQ(lastOn(PitchDial), c.pitchPicture) << c.pitch;
    EXPECT_EQ(lastOn(RollDial), c.rollPicture) << c.roll;
  }
}

TEST_F(InstrumentsTest, DampedPitchWalksAndAForcedTickEndsOnTheTarget) {
  smoothing(false);
  t.state().pitch = 0.0f;
  drawPitch(*t.app, Redraw::Forced);
  smoothing(true);
  t.state().pitch = 10.0f;  // 20 half degrees away: steps of 2 while more than 10 away
  markDraws();
  // Five steps of 2 reach 10, where the distance is no longer more than 10, and three steps of 1
  // then reach 13.
  for (int i = 0; i < 8; ++i)
    drawPitch(*t.app, Redraw::OnChange);
  EXPECT_EQ(drawnOn(PitchDial), (std::vector<std::string>{"%PU02", "%PU04", "%PU06", "%PU08",
                                                          "%PU10", "%PU11", "%PU12", "%PU13"}));
  t.app->views.instruments.pitchShown = 19;
  drawPitch(*t.app, Redraw::Forced);  // target one step above the picture shown
  EXPECT_EQ(lastOn(PitchDial), "%PU20");
}

TEST_F(InstrumentsTest, HeaveBarPictures) {
  // The sign picks the U or D pictures, and zero has its own under D. A small heave such as 0.3
  // still gets picture 01 rather than the zero one.
  const std::vector<std::pair<float, std::string>> table = {
      {0.3f, "%HVU01"}, {-0.3f, "%HVD01"}, {25.0f, "%HVU40"}, {-45.0f, "%HVD80"},
      {2.7f, "%HVU05"}, {-2.7f, "%HVD05"}, {0.0f, "%HVD00"}};
  for (const auto& [heave, picture] : table) {
    drawHeaveBar(*t.app, heave, Redraw::OnChange);
    EXPECT_EQ(lastOn(HeaveBar), picture) << heave;
  }
  markDraws();
  // The last row of the table left %HVD00 showing, so this draw repeats the picture already there.
  drawHeaveBar(*t.app, 0.0f, Redraw::OnChange);  // zero is drawn on every call
  drawHeaveBar(*t.app, -2.7f, Redraw::OnChange);
  drawHeaveBar(*t.app, -2.9f, Redraw::OnChange);  // the same picture: not drawn again
  EXPECT_EQ(drawnOn(HeaveBar), (std::vector<std::string>{"%HVD00", "%HVD05"}));
}

TEST_F(InstrumentsTest, StartUpDrawsEveryInstrumentAndTheHFlag) {
  test::TestApp fresh;
  fresh.start();
  std::set<int> canvases;
  for (const auto& draw : fresh.kit.draws)
    canvases.insert(draw.canvas);
  for (const int canvas :
       {ClockCanvas, HeadingDial, HeadingReadout, RollDial, PitchDial, ReciprocalReadout, HeaveBar,
        TurnsReadout, RollReadout, PitchReadout, HeaveReadout, TemperatureReadout}) {
    EXPECT_TRUE(canvases.count(canvas)) << canvas;
  }
  // The flag has to come after the dial at start-up, because drawing the dial covers it.
  EXPECT_EQ(fresh.kit.draws.back().picture, "%HSIFLAG");
  EXPECT_TRUE(fresh.app->views.instruments.hsiFlagShown);
}

}  // namespace
}  // namespace uhm
