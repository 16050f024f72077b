/*
 * Drives the main window's Show Data and Turn Slaving buttons by clicks on the fake kit. Show Data
 * picks a form from the data source, and behind an interface unit also from its heading mode;
 * openDataForm remembers the sensor form, and the caption flips between Show and Hide. Turn
 * Slaving picks its command from headingState and sends it once data flows on the link.
 */
#include "display/main_window.h"

#include <gtest/gtest.h>

#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "test_app.h"

namespace uhm {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.start();
    t.openSensorLink();
  }
  std::string showDataCaption() { return t.kit.text(kMainForm, ShowDataButton); }
  // Byte 3 of a frame is its command number. The writes are not cleared here, so the list grows
  // over a test: {11}, then {11, 10}.
  std::vector<int> sent() {
    std::vector<int> numbers;
    for (const auto& frame : t.ports.sensor().writes)
      numbers.push_back(frame[3]);
    return numbers;
  }
  test::TestApp t;
};

TEST_F(MainWindowTest, ShowDataBeforeAnyPacketDoesNothing) {
  t.kit.click(kMainForm, ShowDataButton);
  EXPECT_EQ(showDataCaption(), "Show Data");
  EXPECT_EQ(t.state().openDataForm, DataForm::None);
  EXPECT_FALSE(t.kit.formExists(kUbxDataForm));
}

TEST_F(MainWindowTest, ShowDataOpensTheDevicesFormAndHideDataClosesIt) {
  t.state().dataSource = DataSource::Urt;
  t.kit.click(kMainForm, ShowDataButton);
  EXPECT_EQ(showDataCaption(), "Hide Data");
  EXPECT_EQ(t.state().openDataForm, DataForm::Urt);
  EXPECT_TRUE(t.kit.formExists(kUrtDataForm));
  t.kit.click(kMainForm, ShowDataButton);
  EXPECT_EQ(showDataCaption(), "Show Data");
  EXPECT_EQ(t.state().openDataForm, DataForm::None);
  ASSERT_FALSE(t.kit.unloadedForms.empty());
  EXPECT_EQ(t.kit.unloadedForms.back(), "URTDATA");
}

TEST_F(MainWindowTest, ShowDataBehindAnInterfaceUnitFollowsItsMode) {
  const struct {
    int mode;
    int sensorForm;
  } cases[] = {{-1, 0}, {3, 0}, {0, 1}, {4, 1}, {1, 2}, {5, 2}, {2, 3}, {6, 3}};
  // The unit's own form opens in each case, the sensor form only for some modes: modes 0 and 4
  // give form 1, while -1 and 3 give none.
  for (const auto& c : cases) {
    NavState& s = t.state();
    s.dataSource = DataSource::UbxSecondBoard;
    s.ubxHeadingMode = c.mode;
    t.kit.click(kMainForm, ShowDataButton);
    EXPECT_TRUE(t.kit.formExists(kUbxDataForm)) << c.mode;
    EXPECT_EQ(s.openDataForm, static_cast<DataForm>(c.sensorForm)) << c.mode;
    EXPECT_EQ(showDataCaption(), "Hide Data");
    if (s.openDataForm != DataForm::None) {
      // Hide Data closes the sensor form and leaves the unit's form.
      t.kit.click(kMainForm, ShowDataButton);
      EXPECT_EQ(showDataCaption(), "Show Data");
      EXPECT_TRUE(t.kit.formExists(kUbxDataForm)) << c.mode;
    }
    // Hide Data does not close this form, so it is closed here to let the next mode start with
    // none open.
    t.kit.click(kUbxDataForm, 6100);  // its Close
    EXPECT_FALSE(t.kit.formExists(kUbxDataForm)) << c.mode;
  }
}

// The caption changes with the click itself, before any answer from the device. In the Magnetic
// state a click sends nothing, so the count stays at 2.
TEST_F(MainWindowTest, TurnSlavingByHeadingState) {
  NavState& s = t.state();
  s.headingState = HeadingState::FreeGyro;
  t.kit.click(kMainForm, TurnSlavingButton);  // link only open: nothing yet
  EXPECT_TRUE(sent().empty());
  s.linkState = LinkState::Flowing;
  t.kit.click(kMainForm, TurnSlavingButton);
  EXPECT_EQ(sent(), std::vector<int>{11});
  EXPECT_EQ(t.kit.text(kMainForm, TurnSlavingButton), "Turn Slaving|Off (Free)");
  s.headingState = HeadingState::SlavedGyro;
  t.kit.click(kMainForm, TurnSlavingButton);
  EXPECT_EQ(sent(), (std::vector<int>{11, 10}));
  EXPECT_EQ(t.kit.text(kMainForm, TurnSlavingButton), "Turn Slaving|ON (Slaved)");
  s.headingState = HeadingState::Magnetic;
  t.kit.click(kMainForm, TurnSlavingButton);
  EXPECT_EQ(sent().size(), 2u);
}

}  // namespace
}  // namespace uhm
