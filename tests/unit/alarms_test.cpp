/*
 * Drives the alarm rules by hand on a started program: a test sets readings in the state, calls
 * checkAlarms or acceptAlarms, and looks at the alarm states and the status log. updateSystemAlarm
 * then turns those states into the level and the picture on the main form. The tests call each
 * step themselves, so they decide how many checks a reading lasts.
 */
#include "display/alarms.h"

#include <gtest/gtest.h>

#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "link/alarm_rules.h"
#include "test_app.h"

namespace uhm {
namespace {

class AlarmsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.start();
    // 20 degrees raises no alarm, so a test sees just the alarms it causes.
    t.state().temperature = 20.0f;
  }
  std::size_t announcements(const std::string& message) {
    std::size_t n = 0;
    for (const auto& line : t.statusLines())
      n += line == "12:34:56" + message;
    return n;
  }
  std::string picture() { return t.kit.control(kMainForm, SystemAlarmPicture)->pictureName; }
  test::TestApp t;
};

TEST_F(AlarmsTest, LimitsAreStrictAndAnAlarmIsAnnouncedOnce) {
  NavState& s = t.state();
  // Exactly 45 is still allowed; 45.01 is the first value tried beyond the limit.
  s.pitch = 45.0f;
  checkAlarms(t.state(), t.app->settings, t.app->statusLog);
  EXPECT_EQ(s.alarmPitch, AlarmState::None);
  s.pitch = 45.01f;
  // The pitch stays over the limit for five checks, yet the log gets one line: only the change
  // from None to New is announced.
  for (int i = 0; i < 5; ++i)
    checkAlarms(t.state(), t.app->settings, t.app->statusLog);
  EXPECT_EQ(s.alarmPitch, AlarmState::New);
  EXPECT_EQ(announcements(" Pitch Limit Alarm!"), 1u);
  // The limit holds on both sides of zero: -46 alarms as an excess to the other side would.
  s.roll = -46.0f;
  s.temperature = 50.5f;
  checkAlarms(t.state(), t.app->settings, t.app->statusLog);
  EXPECT_EQ(s.alarmRoll, AlarmState::New);
  EXPECT_EQ(s.alarmTemperature, AlarmState::New);
  EXPECT_EQ(announcements(" Roll Limit Alarm!"), 1u);
  EXPECT_EQ(announcements(" uHM Temp. Alarm!"), 1u);
}

TEST_F(AlarmsTest, AcceptClearAndReturnAnnouncesTwice) {
  NavState& s = t.state();
  s.pitch = 50.0f;
  checkAlarms(t.state(), t.app->settings, t.app->statusLog);
  acceptAlarms(t.state(), t.app->statusLog);
  EXPECT_EQ(s.alarmPitch, AlarmState::Accepted);
  // Back within the limit, even an accepted alarm returns to None. That arms it again, so the next
  // excess is announced a second time.
  s.pitch = 0.0f;
  checkAlarms(t.state(), t.app->settings, t.app->statusLog);
  EXPECT_EQ(s.alarmPitch, AlarmState::None);
  s.pitch = 50.0f;
  checkAlarms(t.state(), t.app->settings, t.app->statusLog);
  EXPECT_EQ(announcements(" Pitch Limit Alarm!"), 2u);
  EXPECT_EQ(announcements(" All alarms accepted"), 1u);
  acceptAlarms(t.state(), t.app->statusLog);  // even with nothing new
  EXPECT_EQ(announcements(" All alarms accepted"), 2u);
}

TEST_F(AlarmsTest, SystemAlarmBlinksWhileNewAndIsSteadyOnceAccepted) {
  NavState& s = t.state();
  s.uhmWaterAlarm = 1;
  checkAlarms(t.state(), t.app->settings, t.app->statusLog);
  // While the alarm is New the picture follows blinkPhase, red on true and grey on false; the
  // level stays New in both.
  s.blinkPhase = true;
  updateSystemAlarm(*t.app);
  EXPECT_EQ(picture(), "%REDSYSAL");
  s.blinkPhase = false;
  updateSystemAlarm(*t.app);
  EXPECT_EQ(picture(), "%GRYSYSAL");
  EXPECT_EQ(s.systemAlarmLevel, AlarmState::New);
  acceptAlarms(t.state(), t.app->statusLog);
  // blinkPhase is still false here, so red proves that an accepted alarm no longer follows it.
  updateSystemAlarm(*t.app);
  EXPECT_EQ(picture(), "%REDSYSAL");
  EXPECT_EQ(s.systemAlarmLevel, AlarmState::Accepted);
  s.uhmWaterAlarm = 0;
  checkAlarms(t.state(), t.app->settings, t.app->statusLog);
  updateSystemAlarm(*t.app);
  EXPECT_EQ(picture(), "%GRYSYSAL");
  EXPECT_EQ(s.systemAlarmLevel, AlarmState::None);
}

TEST_F(AlarmsTest, SecondWaterAlarmNamesTheSecondSensor) {
  NavState& s = t.state();
  // Sources 2 and 3 settle the name whatever the mode. In the rows for 4 and 5 the mode decides: 2
  // and 6 give uMK, while 0, 1 and 5 give uRT. Source 1 gets uRT too.
  const struct {
    int source, mode;
    const char* message;
  } cases[] = {{2, -1, " uRT Water Alarm!"}, {3, -1, " uMK Water Alarm!"},
               {4, 5, " uRT Water Alarm!"},  {5, 6, " uMK Water Alarm!"},
               {4, 1, " uRT Water Alarm!"},  {4, 2, " uMK Water Alarm!"},
               {4, 0, " uRT Water Alarm!"},  {1, -1, " uRT Water Alarm!"}};
  for (const auto& c : cases) {
    s.dataSource = static_cast<DataSource>(c.source);
    s.ubxHeadingMode = c.mode;
    EXPECT_STREQ(secondWaterMessage(s), c.message) << c.source << " " << c.mode;
  }
  s.dataSource = DataSource::UbxSecondBoard;
  s.ubxHeadingMode = 6;
  // One flag serves whichever second sensor is in use; mode 6 makes its announcement say uMK.
  s.urtWaterAlarm = 1;
  checkAlarms(t.state(), t.app->settings, t.app->statusLog);
  EXPECT_EQ(announcements(" uMK Water Alarm!"), 1u);
}

}  // namespace
}  // namespace uhm
