// The heading-source rule over the state alone: no window, no kit.
#include "link/heading_source.h"

#include <gtest/gtest.h>

#include "core/panel_lamps.h"
#include "protocol/frame_layout.h"

namespace uhm {
namespace {

// Sets just the inputs these tests vary. The initialiser runs first, since after the assignments
// it could overwrite them. Without a ubxMode argument the mode is -1, a uBX that has not reported
// one yet.
NavState stateWith(DataSource source, std::uint8_t gyroStatus, int ubxMode = -1) {
  NavState s;
  initialiseNavState(s);
  s.dataSource = source;
  s.ubxHeadingMode = ubxMode;
  s.sensorFrame[sensor_frame::kStatus] = gyroStatus;
  return s;
}

TEST(HeadingSourceTest, TheDeviceAndItsStatusDecideStateButtonAndRows) {
  struct Case {
    DataSource source;
    std::uint8_t status;
    int ubxMode;
    HeadingState state;
    int lit;
    HeadingButtons buttons;
    const char* urtRow;
  };
  // The status byte alone can move one device between states: Urt with 0x9F gives SlavedGyro and
  // button 4, with 0x0F it gives Relative and button 2.
  const Case cases[] = {
      {DataSource::None, 0, -1, HeadingState::None, 0, HeadingButtons::Plain, "waiting for data"},
      {DataSource::Uhm, 0, -1, HeadingState::Magnetic, 1, HeadingButtons::Plain, "not present"},
      {DataSource::Urt, 0x9F, -1, HeadingState::SlavedGyro, 4, HeadingButtons::Plain,
       "Primary Data Source"},
      {DataSource::Urt, 0x0F, -1, HeadingState::Relative, 2, HeadingButtons::Plain,
       "Primary Data Source"},
      {DataSource::Umk, 0x2F, -1, HeadingState::FreeGyro, 3, HeadingButtons::CompassUnit,
       "not present"},
      {DataSource::UbxFirstBoard, 0x9F, 1, HeadingState::SlavedGyro, 4, HeadingButtons::Plain,
       "Secondary Data Source"},
      {DataSource::UbxSecondBoard, 0x9F, 2, HeadingState::SlavedGyro, 4,
       HeadingButtons::CompassUnit, "not present"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.source) * 100 + c.ubxMode);
    NavState s = stateWith(c.source, c.status, c.ubxMode);
    // The call updates s as well as returning what to show, so both are checked after it. An empty
    // result has to end the test here, because the checks below dereference it.
    const std::optional<HeadingSourceShown> shown = decideHeadingSource(s);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(s.headingState, c.state);
    EXPECT_EQ(shown->litButton, c.lit);
    EXPECT_EQ(shown->buttons, c.buttons);
    EXPECT_EQ(statusRowText(s, StatusRow::Urt), c.urtRow);
  }
}

// A uBX that has not said its mode yet changes nothing: not the state, not a row.
TEST(HeadingSourceTest, AnInterfaceUnitOfUnknownModeChangesNothing) {
  NavState s = stateWith(DataSource::UbxFirstBoard, 0x9F, -1);
  // With a known mode 0x9F leads to SlavedGyro, so a kept Nsg shows that the status was not acted
  // on.
  s.headingState = HeadingState::Nsg;
  setStatusRow(s, StatusRow::Ubx, "Comms from uBX lost!");
  EXPECT_FALSE(decideHeadingSource(s).has_value());
  EXPECT_EQ(s.headingState, HeadingState::Nsg);
  EXPECT_EQ(statusRowText(s, StatusRow::Ubx), "Comms from uBX lost!");
}

// The magnetic heading stops counting as valid once a status without its bit arrives.
TEST(HeadingSourceTest, AStatusWithoutTheMagneticBitEndsTheFreeGyroFallback) {
  NavState s = stateWith(DataSource::Urt, 0x8F);
  s.magneticHeadingValid = true;
  decideHeadingSource(s);
  EXPECT_EQ(s.headingState, HeadingState::FreeGyro);
  // 0x87 is 0x8F with bit 0x08 cleared and nothing else changed. The same s carries on, so the
  // flag set above is still there for this call to clear.
  s.sensorFrame[sensor_frame::kStatus] = 0x87;
  decideHeadingSource(s);
  EXPECT_EQ(s.headingState, HeadingState::Magnetic);
  EXPECT_FALSE(s.magneticHeadingValid);
}

}  // namespace
}  // namespace uhm
