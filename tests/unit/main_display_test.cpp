/*
 * Checks what the main window shows about the source of the heading. The tests write the data
 * source, status byte, mode or validity flags straight into the NavState, call updateMainDisplay,
 * and read the button pictures, status rows, caption and dial draws back from the fake kit. The
 * update also writes the resulting headingState into the same NavState, so state and picture are
 * compared together. Lamps take a second path: setLamp and setStatusRow record a value, and a
 * later draw puts it on the panel.
 */
#include "display/main_display.h"

#include <gtest/gtest.h>

#include "core/form_names.h"
#include "core/panel_lamps.h"
#include "core/schedule.h"
#include "display/main_window_controls.h"
#include "test_app.h"

namespace uhm {
namespace {

class MainDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { t.start(); }
  // The five heading-source button pictures.
  std::vector<std::string> buttons() {
    std::vector<std::string> result;
    for (const int id :
         {HeadingSource1, HeadingSource2, HeadingSource3, HeadingSource4, HeadingSource5}) {
      result.push_back(t.kit.control(kMainForm, id)->pictureName);
    }
    return result;
  }
  // Returns the first picture name, in button order, that ends in Y, such as %HSRC4AY; an unlit
  // button's name ends in N, as in %HSRC5N.
  std::string lit() {
    for (const std::string& b : buttons()) {
      if (b.back() == 'Y') return b;
    }
    return "none";
  }
  std::string row(int id) { return t.kit.text(kMainForm, id); }
  std::string caption() { return t.kit.text(kMainForm, TurnSlavingButton); }
  // Walks the draws from the newest back, so the last thing put on the heading dial decides. A
  // draw at x 21 counts as a flag and gives its picture name; one at another x counts as the dial
  // itself.
  std::string lastFlag() {
    for (auto it = t.kit.draws.rbegin(); it != t.kit.draws.rend(); ++it) {
      if (it->canvas == HeadingDial) return it->x == 21 ? it->picture : "dial";
    }
    return "nothing";
  }
  // Forgets that a flag is up, so that one case does not start with the flag state the previous
  // case left.
  void clearFlags() { t.app->views.instruments.hsiFlagShown = false; }

  test::TestApp t;
};

TEST_F(MainDisplayTest, GyroStatusDecidesTheHeadingSource) {
  struct Case {
    std::uint8_t status;
    int magneticValid;
    int state;
    const char* lit;
    const char* flag;  // what the dial shows afterwards
    int magneticValidAfter;
  };
  // Single bits of the status change the outcome: 0x8F and 0x87 differ only in 0x08, yet with a
  // valid magnetic heading the first gives state 3 and keeps the validity, while the second gives
  // state 1 and clears it.
  const Case cases[] = {
      {0x9F, 0, 4, "%HSRC4Y", "dial", 0},  {0x2F, 0, 3, "%HSRC3Y", "%FREEFLAG", 0},
      {0x8F, 0, 1, "%HSRC1Y", "dial", 0},  {0x8F, 1, 3, "%HSRC3Y", "%FREEFLAG", 1},
      {0x87, 1, 1, "%HSRC1Y", "dial", 0},  {0x0F, 0, 2, "%HSRC2Y", "%HSIFLAG", 0},
      {0x07, 0, 0, "none", "%HSIFLAG", 0}, {0x00, 0, 0, "none", "%HSIFLAG", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    NavState& s = t.state();
    s.dataSource = DataSource::Urt;
    // Reference 0 leaves the choice to the status byte; with 2 the NSG button would light instead.
    s.urtHeadingReference = 0;
    s.setHeadingSensorStatus(c.status);
    s.magneticHeadingValid = c.magneticValid;
    // A plain dial at x 0 goes in first, so lastFlag answers "dial" when the update draws no flag,
    // not the %FREEFLAG of the case before.
    t.kit.draws.push_back({"UHNAVMAIN", HeadingDial, "dial", 0, 0, 358, 358, -1, {}});
    clearFlags();
    updateMainDisplay(*t.app);
    EXPECT_EQ(s.headingState, static_cast<HeadingState>(c.state));
    EXPECT_EQ(lit(), c.lit);
    EXPECT_EQ(lastFlag(), c.flag);
    EXPECT_EQ(s.magneticHeadingValid, c.magneticValidAfter);
    EXPECT_EQ(row(UhmStatusText), "Secondary Data Source");
    EXPECT_EQ(row(UrtStatusText), "Primary Data Source");
    EXPECT_EQ(row(NsgStatusText), "not present");
  }
}

// The caption names what a press would bring: status 0x9F lights button 4 and offers Off, 0x2F
// lights button 3 and offers ON.
TEST_F(MainDisplayTest, SlavingCaptionOffersTheOtherState) {
  NavState& s = t.state();
  s.dataSource = DataSource::Urt;
  s.setHeadingSensorStatus(0x9F);
  updateMainDisplay(*t.app);
  EXPECT_EQ(caption(), "Turn Slaving|Off (Free)");
  s.setHeadingSensorStatus(0x2F);
  updateMainDisplay(*t.app);
  EXPECT_EQ(caption(), "Turn Slaving|ON (Slaved)");
}

// Status 0x9F lights button 4 as it does for the uRT, but from the pictures with an A in their
// name; button 5 keeps the plain one.
TEST_F(MainDisplayTest, CompassUnitUsesItsOwnButtons) {
  NavState& s = t.state();
  s.dataSource = DataSource::Umk;
  s.setHeadingSensorStatus(0x9F);
  updateMainDisplay(*t.app);
  EXPECT_EQ(lit(), "%HSRC4AY");
  EXPECT_EQ(buttons()[0], "%HSRC1AN");
  EXPECT_EQ(buttons()[4], "%HSRC5N");
  EXPECT_EQ(row(UhmStatusText), "Internal MAG Sensor");
  EXPECT_EQ(row(UmkStatusText), "Primary Data Source");
}

TEST_F(MainDisplayTest, UhmAloneAndNothingYet) {
  NavState& s = t.state();
  s.dataSource = DataSource::Uhm;
  updateMainDisplay(*t.app);
  EXPECT_EQ(lit(), "%HSRC1Y");
  EXPECT_EQ(s.headingState, HeadingState::Magnetic);
  EXPECT_EQ(row(UhmStatusText), "Primary Data Source");
  EXPECT_EQ(row(UbxStatusText), "not present");
  s.dataSource = DataSource::None;
  updateMainDisplay(*t.app);
  EXPECT_EQ(lit(), "none");
  EXPECT_EQ(row(UbxStatusText), "waiting for data");
}

TEST_F(MainDisplayTest, UrtFollowingTheNsg) {
  NavState& s = t.state();
  s.dataSource = DataSource::Urt;
  s.urtHeadingReference = 2;
  // Taken before the update, because the slaving caption must stay as it was while the NSG gives
  // the heading.
  const std::string before = caption();
  updateMainDisplay(*t.app);
  EXPECT_EQ(lit(), "%HSRC5Y");
  EXPECT_EQ(s.headingState, HeadingState::Nsg);
  EXPECT_EQ(row(NsgStatusText), "Heading Data Source");
  EXPECT_EQ(caption(), before);
}

TEST_F(MainDisplayTest, InterfaceUnitInMode4) {
  NavState& s = t.state();
  s.dataSource = DataSource::UbxFirstBoard;
  s.ubxHeadingMode = 4;
  const struct {
    int nsg, uhm, state;
    const char* lit;
  } cases[] = {{1, 1, 5, "%HSRC5Y"}, {0, 1, 1, "%HSRC1Y"}, {0, 0, 0, "none"}};
  // A valid NSG wins even with the uHM valid too; without it the uHM gives state 1, and with
  // neither no button is lit.
  for (const auto& c : cases) {
    s.nsgValid = static_cast<Validity>(c.nsg);
    s.uhmValid = static_cast<Validity>(c.uhm);
    clearFlags();
    updateMainDisplay(*t.app);
    EXPECT_EQ(s.headingState, static_cast<HeadingState>(c.state));
    EXPECT_EQ(lit(), c.lit);
  }
  // Speaks for the last case only, where both sensors are invalid.
  EXPECT_EQ(lastFlag(), "%HSIFLAG");
  EXPECT_EQ(row(UhmStatusText), "Secondary Data Source 2");
  EXPECT_EQ(row(NsgStatusText), "Secondary Data Source 1");
  EXPECT_EQ(row(UbxStatusText), "Primary Data Source");
}

TEST_F(MainDisplayTest, InterfaceUnitWithAnUnknownModeChangesNothing) {
  NavState& s = t.state();
  s.dataSource = DataSource::Uhm;
  // Drawn once for the uHM first, so that there is a known picture for mode -1 to leave alone.
  updateMainDisplay(*t.app);
  const auto before = buttons();
  s.dataSource = DataSource::UbxSecondBoard;
  s.ubxHeadingMode = -1;
  updateMainDisplay(*t.app);
  EXPECT_EQ(buttons(), before);
  EXPECT_EQ(s.headingState, HeadingState::Magnetic);
  EXPECT_EQ(row(UhmStatusText), "Primary Data Source");
}

// The lamps and rows are state; the panel draws what changed since it last drew, and only that
// (a lamp redrawn every tick would cost a picture change 22 times a second for nothing).
TEST_F(MainDisplayTest, ThePanelDrawsTheLampsAndRowsThatChanged) {
  NavState& s = t.state();
  setLamp(s, Lamp::Urt, LampColour::Red);
  setLamp(s, Lamp::Output, LampColour::Green);
  setStatusRow(s, StatusRow::Urt, "Comms from uRT lost!");
  EXPECT_EQ(t.kit.control(kMainForm, UrtLamp)->pictureName, "%GRYLED");  // nothing drawn yet
  drawPanelLamps(*t.app);
  EXPECT_EQ(t.kit.control(kMainForm, UrtLamp)->pictureName, "%REDLED");
  EXPECT_EQ(t.kit.control(kMainForm, OutputLamp)->pictureName, "%GRNLED");
  EXPECT_EQ(row(UrtStatusText), "Comms from uRT lost!");
  EXPECT_EQ(row(UbxStatusText), "not present");  // as the window was made

  // Marker values in the kit: a redraw of the uRT lamp or row would overwrite them, so their
  // survival proves that only the uHM lamp was drawn.
  t.kit.control(kMainForm, UrtLamp)->pictureName = "untouched";
  t.kit.setText(kMainForm, UrtStatusText, "untouched");
  setLamp(s, Lamp::Uhm, LampColour::Yellow);
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(t.kit.control(kMainForm, UhmLamp)->pictureName, "%YELLED");
  EXPECT_EQ(t.kit.control(kMainForm, UrtLamp)->pictureName, "untouched");
  EXPECT_EQ(row(UrtStatusText), "untouched");
}

}  // namespace
}  // namespace uhm
