#include <gtest/gtest.h>

#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "output/third_party_output.h"
#include "setup/setup_form_controls.h"
#include "test_app.h"

namespace uhm {
namespace {

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.start();
    t.ports.open(PortSlot::Output, "/dev/fake-output", LineSettings{});
    NavState& s = t.state();
    s.outputPortState = PortState::Open;
    s.outputActive = true;
    s.heading = 132.3f;
    s.pitch = -1.5f;
    s.roll = 2.0f;
    s.uhmDataSeen = true;
  }
  std::vector<std::string> sent() {
    std::vector<std::string> result;
    for (const auto& w : t.ports.output().writes)
      result.emplace_back(w.begin(), w.end());
    return result;
  }
  test::TestApp t;
};

TEST_F(OutputTest, OctansTakesTurnsAndKeepsItsPhaseAcrossFormats) {
  t.app->settings.outputFormat = 10;
  transmitTelegram(*t.app);
  t.app->settings.outputFormat = 11;  // switched mid-cycle: the next phase follows
  transmitTelegram(*t.app);
  transmitTelegram(*t.app);
  transmitTelegram(*t.app);
  const auto lines = sent();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 6), "$HEHDT");
  EXPECT_EQ(lines[1].substr(0, 21), "$PHTRH,1.50,P,2.00,T,");
  EXPECT_EQ(lines[2].substr(0, 6), "$PHINF");
  EXPECT_EQ(lines[3].substr(0, 6), "$HEHDT");
}

TEST_F(OutputTest, FormatNineteenSendsNothingButShowsItsText) {
  t.app->settings.outputFormat = 19;
  t.kit.createForm({kSetupForm, "System Setup", kMainForm, 704, 608, ""});
  t.kit.addControl(kSetupForm, controlAt(OutputLiveText, ControlKind::Label, 0, 0, 100, 14));
  transmitTelegram(*t.app);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(t.kit.text(kSetupForm, OutputLiveText), " ** Contact Orvane for more formats ** ");
  t.app->settings.outputFormat = 6;
  transmitTelegram(*t.app);
  EXPECT_EQ(t.kit.text(kSetupForm, OutputLiveText), "$HEHDT,132.3,T*2C<cr><lf>");
  t.app->settings.outputFormat = 42;
  transmitTelegram(*t.app);
  EXPECT_EQ(t.kit.text(kSetupForm, OutputLiveText), "");
  EXPECT_EQ(sent().size(), 1u);
}

TEST_F(OutputTest, DividerPacesTheTelegrams) {
  t.state().outputTickDivider = 4;
  for (int i = 0; i < 12; ++i)
    t.kit.tick(3);
  EXPECT_EQ(sent().size(), 3u);
  t.state().outputActive = false;
  for (int i = 0; i < 12; ++i)
    t.kit.tick(3);
  EXPECT_EQ(sent().size(), 3u);
}

TEST_F(OutputTest, EnableAndDisable) {
  disableOutput(*t.app);
  EXPECT_EQ(t.state().outputPortState, PortState::Closed);
  EXPECT_FALSE(t.state().outputActive);
  EXPECT_FALSE(t.ports.output().open);
  EXPECT_EQ(t.kit.control(kMainForm, OutputLamp)->pictureName, "%GRYLED");
  enableOutput(*t.app);
  EXPECT_EQ(t.state().outputPortState, PortState::Open);
  EXPECT_TRUE(t.state().outputActive);
  EXPECT_EQ(t.kit.control(kMainForm, OutputLamp)->pictureName, "%GRNLED");
  EXPECT_EQ(t.kit.lines(kMainForm, StatusList).back(), "12:34:56 COM3 opened OK for TPO");
  t.state().outputActive = false;
  enableOutput(*t.app);  // the port is open already: only the output starts
  EXPECT_TRUE(t.state().outputActive);
  EXPECT_EQ(t.ports.output().opens, 2);

  disableOutput(*t.app);
  t.ports.output().failNextOpen = true;
  enableOutput(*t.app);
  EXPECT_EQ(t.state().outputPortState, PortState::OpenFailed);
  EXPECT_FALSE(t.state().outputActive);
  EXPECT_EQ(t.kit.boxes.back().title, "TPO COM port open failed!");
  EXPECT_EQ(t.kit.control(kMainForm, OutputLamp)->pictureName, "%GRYLED");
}

}  // namespace
}  // namespace uhm
