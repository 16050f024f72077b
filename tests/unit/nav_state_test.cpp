#include "core/nav_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "link/link_crc.h"

namespace uhm {
namespace {

std::string description(const LutTable& table) {
  return std::string(table.description.begin(), table.description.end());
}

TEST(NavStateTest, StartValuesBeforeAnyPacket) {
  auto state = std::make_unique<NavState>();
  state->heading = 123.0f;  // whatever was there before is replaced
  state->goodPacketCount = 99;
  initialiseNavState(*state);
  const NavState& s = *state;

  EXPECT_EQ(s.heading, 0.0f);
  EXPECT_EQ(s.uhmHeading, -1.0f);
  EXPECT_EQ(s.urtHeading, -1.0f);
  EXPECT_EQ(s.nsgHeading, -1.0f);
  EXPECT_EQ(s.heave, -10.0f);
  EXPECT_EQ(s.temperature, -20.0f);
  EXPECT_EQ(s.linkState, -2);
  EXPECT_EQ(s.dataFlowing, -10);              // the first good packet is not a recovery
  EXPECT_EQ(s.lastHeadingSensorStatus, 256);  // the first status byte always differs
  EXPECT_EQ(s.announcedDataSource, -1);
  EXPECT_EQ(s.dataSource, 0);
  EXPECT_EQ(s.goodPacketCount, 0);
  EXPECT_EQ(s.logTickDivider, 2);
  EXPECT_EQ(s.outputTickDivider, 2);
  EXPECT_EQ(s.commandRate, 20);
  EXPECT_EQ(s.uhmWaterAlarm, -1);
  EXPECT_EQ(s.ubxHeadingMode, -1);
  EXPECT_EQ(s.uhmSerialNumber, -1);
  EXPECT_EQ(s.versionText, "version 3.00b");
  EXPECT_EQ(s.instruments.dialShown, -1);
  EXPECT_EQ(s.instruments.pitchShown, -5);
  EXPECT_EQ(s.calibration.minimumPerBin, 3);
  EXPECT_EQ(s.referenceHeading.age, 5);
}

TEST(NavStateTest, CrcTableAndCommandTemplateAreFilled) {
  auto state = std::make_unique<NavState>();
  initialiseNavState(*state);
  EXPECT_EQ(state->crcTable, kLinkCrcTable);
  const std::array<std::uint8_t, 14> expected = {0xEF, 0xFE, 0xA3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(state->commandFrame, expected);
}

TEST(NavStateTest, CorrectionTablesStartEmpty) {
  auto state = std::make_unique<NavState>();
  state->ramLut.valid = 1;
  state->ramLut.entries[7] = 42;
  initialiseNavState(*state);
  for (const LutTable* table : {&state->pcLut, &state->ramLut, &state->flashLut}) {
    EXPECT_EQ(table->valid, 0);
    EXPECT_EQ(table->entries[7], 0);
    EXPECT_EQ(description(*table), "No LUT Loaded!       ");
  }
}

TEST(NavStateTest, StatusByteAndMagneticHeadingAreReadFromTheSensorFrame) {
  auto state = std::make_unique<NavState>();
  initialiseNavState(*state);
  state->sensorFrame[19] = 0x9F;
  state->sensorFrame[3] = 0x10;
  state->sensorFrame[4] = 0x27;
  EXPECT_EQ(state->headingSensorStatus(), 0x9F);
  EXPECT_EQ(state->magneticHeadingRaw(), 10000);
}

}  // namespace
}  // namespace uhm
