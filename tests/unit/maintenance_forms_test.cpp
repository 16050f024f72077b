// The parameter, EEPROM, bias-measurement and factory forms through the fake kit: opened from
// the System Setup form, driven by their buttons and up-downs, with the commands they send.
#include <gtest/gtest.h>

#include "app/after_good_frame.h"
#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "frames.h"
#include "link/frame_receiver.h"
#include "maintenance/eeprom_records.h"
#include "maintenance/maintenance_form_controls.h"
#include "maintenance/parameter_text.h"
#include "protocol/byte_order.h"
#include "setup/setup_form_controls.h"
#include "test_app.h"

namespace uhm {
namespace {

TEST(ParameterTextTest, EachFormatWritesItsUnits) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {biasSettingText(150), "1.5\u00B0/hr CW"},
      {biasSettingText(-150), "1.5\u00B0/hr CCW"},
      {biasSettingText(0), "0.0\u00B0/hr CW"},
      {latitudeSettingText(-123), "12.3\u00B0 S"},
      {latitudeSettingText(0), "0.0\u00B0 N"},
      {earthRateText(600), "13.0\u00B0/hr CCW"},
      {earthRateText(-600), "13.0\u00B0/hr CW"},
      {earthRateText(0), "0.0\u00B0/hr CCW"},
      {earthRateText(900), "15.0\u00B0/hr CCW"},
      {slavingRateSettingText(300), "30.0\u00B0 / hr"},
      {offsetText(-25), "-2.5"},
      {signedOffsetText(15), "+1.5\u00B0"},
      {signedOffsetText(-15), "-1.5\u00B0"},
      {signedOffsetText(0), "+0.0\u00B0"},
      {firmwareVersionText(1021), "1.02a"},
      {firmwareVersionText(2000), "2.00`"},
      {headingErrorText(-1.234f), "-1.23"},
      {measurementStatusText(0), " No Measurement Started"},
      {measurementStatusText(4), " Measurement Stopped by Movement"},
      {measurementStatusText(9), " Unknown status (9)"},
      {gradientText(-250), "2.5\u00B0 /hr CCW"},
      {gradientText(87), "0.9\u00B0 /hr CW"},
      {movementText(-12), "12% CW"},
      {movementText(7), "7% CCW"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, c.expected);
}

// Values held in whole hundredths or thousandths round their exact decimal halves to the even
// digit, the same rule as the telegrams and the log, not the side their binary double lies on.
TEST(ParameterTextTest, ExactHalvesRoundToTheEvenDigit) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {biasSettingText(15), "0.2\u00B0/hr CW"},  // 0.15 as a double is below its half
      {biasSettingText(45), "0.4\u00B0/hr CW"},  // 0.45 as a double is above its half
      {biasSettingText(-45), "0.4\u00B0/hr CCW"}, {biasSettingText(-32768), "327.7\u00B0/hr CCW"},
      {gradientText(15), "0.2\u00B0 /hr CW"},     {gradientText(-65), "0.6\u00B0 /hr CCW"},
      {firmwareVersionText(1035), "1.04e"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, c.expected);
}

TEST(ParameterTextTest, ZeroingKeepsTheOffsetWithinAHalfTurn) {
  const struct {
    float error;
    std::int32_t offset;
  } cases[] = {{180.04f, 1800},
               {180.06f, -1799},
               {-180.0f, 1800},
               {-179.9f, -1799},
               // exact halves go to the even tenth; 12.35 is stored a little above its half
               {0.25f, 2},
               {0.75f, 8},
               {-0.25f, -2},
               {12.35f, 124},
               {359.9f, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(zeroingOffset(c.error), c.offset) << c.error;
}

// ---------------------------------------------------------------- EEPROM records

// A system record holding `held` records of each area, the newest in `latest`.
std::vector<std::uint8_t> systemRecord(int biasHeld, int biasLatest, int powerHeld = 0,
                                       int powerLatest = 28) {
  std::vector<std::uint8_t> f(kEepromSystemLength, 0);
  f[77] = static_cast<std::uint8_t>(biasHeld);
  f[78] = static_cast<std::uint8_t>(biasLatest);
  f[75] = static_cast<std::uint8_t>(powerHeld);
  f[76] = static_cast<std::uint8_t>(powerLatest);
  return f;
}

TEST(EepromRecordsTest, ListsRunFromTheNewestSlotBackRoundTheRing) {
  const struct {
    int held, latest;
    std::vector<int> slots;
  } cases[] = {
      {5, 9, {9, 8, 27, 26, 25}},
      {20, 27, {27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8}},
      {0, 12, {}},
      {1, 8, {8}},
      {25, 10, {10, 9, 8, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11}},
      {3, 7, {}},  // a newest slot outside the area: nothing can be trusted
      {3, 28, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(slotsNewestFirst(systemRecord(c.held, c.latest), kBiasRecords), c.slots)
        << c.held << " held, newest " << c.latest;
  }
  const auto powerUps = slotsNewestFirst(systemRecord(0, 8, 3, 29), kPowerUpRecords);
  EXPECT_EQ(powerUps, (std::vector<int>{29, 28, 127}));
}

TEST(EepromRecordsTest, SystemValuesAndRowsReadAsTheFormShowsThem) {
  std::vector<std::uint8_t> f(kEepromSystemLength, 0);
  putU16le(f, 3, 0xFFFF);  // -1: not set
  putU16le(f, 7, static_cast<std::uint16_t>(-150));
  f[11] = 2;
  f[14] = 0;
  putU32le(f, 67, 59);
  putU16le(f, 39, static_cast<std::uint16_t>(-25));
  putU16le(f, 79, 2000);
  const auto texts = systemRecordTexts(f);
  ASSERT_EQ(texts.size(), 15u);
  EXPECT_EQ(texts[0], "Not Set");
  EXPECT_EQ(texts[1], "v2.00`");
  EXPECT_EQ(texts[3], " User Bias Correction + No Earth-Rate Correction");
  EXPECT_EQ(texts[4], "0h 59m");
  EXPECT_EQ(texts[7], "1.5\u00B0/hr CCW");
  EXPECT_EQ(texts[11], "-2.5\u00B0");  // the uHM offset
  putU32le(f, 67, 60);
  putU16le(f, 79, 1021);
  f[11] = 7;  // not a selection the device defines
  f[14] = 1;
  EXPECT_EQ(systemRecordTexts(f)[4], "1h 00m");
  EXPECT_EQ(systemRecordTexts(f)[1], "v1.02a");
  EXPECT_EQ(systemRecordTexts(f)[3], " Bias 7 Correction + Earth-Rate Correction");

  std::vector<std::uint8_t> bias(kEepromRecordSize, 0);
  putU32le(bias, 0, 1505);
  putU16le(bias, 4, 65);
  putU16le(bias, 6, static_cast<std::uint16_t>(-523));
  bias[8] = 3;
  putU16le(bias, 9, static_cast<std::uint16_t>(-87));
  EXPECT_EQ(biasRecordRow(bias, 2),
            "2|25h 05m|0.9\u00B0/hr CCW |1h 05m|52.3\u00B0 S| Measurement stopped by User");

  std::vector<std::uint8_t> power(kEepromRecordSize, 0);
  putU32le(power, 0, 60);
  putU16le(power, 4, 125);
  putU16le(power, 6, 300);
  putU16le(power, 8, 505);
  putU16le(power, 10, 2000);
  power[12] = 1;
  power[13] = 1;
  EXPECT_EQ(
      powerUpRecordRow(power, 1),
      "1|1h 00m|1.2\u00B0/hr CW | Factory Bias + Earth-Rate|50.5\u00B0 N|30.0\u00B0/hr|2.00`");
}

// ---------------------------------------------------------------- the forms

class MaintenanceFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.start();
    t.openSensorLink();
    t.state().linkState = LinkState::Flowing;
    t.kit.click(kMainForm, SetupButton);
    ASSERT_TRUE(t.kit.formExists(kSetupForm));
  }
  // Command numbers sent since the last call.
  std::vector<int> sent() {
    std::vector<int> numbers;
    for (const auto& frame : t.ports.sensor().writes)
      numbers.push_back(frame[3]);
    t.ports.sensor().writes.clear();
    return numbers;
  }
  // The parameter word of the last command sent.
  std::int16_t lastWord() { return static_cast<std::int16_t>(u16le(t.state().commandFrame, 10)); }
  std::string text(std::string_view form, int id) { return t.kit.text(form, id); }
  std::string light(std::string_view form, int id) { return t.kit.control(form, id)->pictureName; }
  NavState& s() { return t.state(); }
  test::TestApp t;
};

TEST_F(MaintenanceFormsTest, BiasFormStartsFromTheReportedValuesAndSendsWhatTheUpDownSays) {
  const struct {
    std::int16_t reported;
    int step;
    const char* shown;
  } cases[] = {{150, 15, "1.5\u00B0/hr CW"},
               {-150, -15, "1.5\u00B0/hr CCW"},
               // -0.5 and 1.5 steps: the even neighbour, on the up-down and in the label
               {-5, 0, "0.0\u00B0/hr CCW"},
               {15, 2, "0.2\u00B0/hr CW"}};
  for (const auto& c : cases) {
    s().userBias = c.reported;
    s().factoryBias = c.reported;
    t.kit.click(kSetupForm, SetBiasButton);
    ASSERT_TRUE(t.kit.formExists(kBiasForm));
    EXPECT_EQ(t.kit.upDownPosition(kBiasForm, UserBiasUpDown), c.step) << c.reported;
    EXPECT_EQ(t.kit.upDownPosition(kBiasForm, FactoryBiasUpDown), c.step) << c.reported;
    EXPECT_EQ(text(kBiasForm, UserBiasLabel), c.shown);
    EXPECT_EQ(s().userBiasToSend, c.reported);
    t.kit.click(kBiasForm, BiasCloseButton);
    EXPECT_FALSE(t.kit.formExists(kBiasForm));
  }
  t.kit.click(kSetupForm, SetBiasButton);
  t.kit.change(kBiasForm, UserBiasUpDown, -3);
  EXPECT_EQ(s().userBiasToSend, -30);
  EXPECT_EQ(text(kBiasForm, UserBiasToSendLabel), "0.3\u00B0/hr CCW");
  t.kit.change(kBiasForm, FactoryBiasUpDown, 3200);
  sent();
  t.kit.click(kBiasForm, SendUserBiasButton);
  EXPECT_EQ(sent(), std::vector<int>{28});
  EXPECT_EQ(lastWord(), -30);
  t.kit.click(kBiasForm, SendFactoryBiasButton);
  EXPECT_EQ(sent(), std::vector<int>{27});
  EXPECT_EQ(lastWord(), 32000);
  const struct {
    int button;
    int selection;
  } selections[] = {{SelectFactoryBiasButton, 1}, {SelectUserBiasButton, 2}, {BiasOffButton, 0}};
  for (const auto& b : selections) {
    t.kit.click(kBiasForm, b.button);
    EXPECT_EQ(sent(), std::vector<int>{31});
    EXPECT_EQ(lastWord(), b.selection);
  }
}

TEST_F(MaintenanceFormsTest, BiasLightsFollowTheSelectionTheDeviceReports) {
  t.kit.click(kSetupForm, SetBiasButton);
  const struct {
    std::int16_t selection;
    const char *factory, *user;
  } cases[] = {{1, "%GRNLEDXP", "%GRYLEDXP"},
               {2, "%GRYLEDXP", "%GRNLEDXP"},
               {3, "%GRYLEDXP", "%GRNLEDXP"},  // undefined: as they were
               {0, "%GRYLEDXP", "%GRYLEDXP"}};
  for (const auto& c : cases) {
    s().biasSelection = c.selection;
    t.ticks(3, 1);  // the 46 ms refresh
    EXPECT_EQ(light(kBiasForm, FactorySelectedLight), c.factory) << c.selection;
    EXPECT_EQ(light(kBiasForm, UserSelectedLight), c.user) << c.selection;
  }
}

TEST_F(MaintenanceFormsTest, LatitudeFormShowsTheEarthRateAndSendsTheLatitude) {
  s().latitude = 600;
  t.kit.click(kSetupForm, SetLatitudeButton);
  EXPECT_EQ(text(kLatitudeForm, LatitudeLabel), "60.0\u00B0 N");
  EXPECT_EQ(text(kLatitudeForm, EarthRateLabel), "13.0\u00B0/hr CCW");
  EXPECT_EQ(t.kit.upDownPosition(kLatitudeForm, LatitudeUpDown), 600);
  t.kit.change(kLatitudeForm, LatitudeUpDown, -123);
  EXPECT_EQ(text(kLatitudeForm, LatitudeToSendLabel), "12.3\u00B0 S");
  sent();
  t.kit.click(kLatitudeForm, SendLatitudeButton);
  EXPECT_EQ(sent(), std::vector<int>{26});
  EXPECT_EQ(lastWord(), -123);
  // The device's answer comes back in its data and the refresh shows it.
  s().latitude = -123;
  t.ticks(3, 1);
  EXPECT_EQ(text(kLatitudeForm, LatitudeLabel), "12.3\u00B0 S");
  EXPECT_EQ(text(kLatitudeForm, EarthRateLabel), "3.2\u00B0/hr CW");
}

TEST_F(MaintenanceFormsTest, SlavingRateFormSendsTheRate) {
  s().slavingRate = 300;
  t.kit.click(kSetupForm, SlavingRateButton);
  EXPECT_EQ(text(kSlavingRateForm, SlavingRateLabel), "30.0\u00B0 / hr");
  t.kit.change(kSlavingRateForm, SlavingRateUpDown, 455);
  sent();
  t.kit.click(kSlavingRateForm, SendSlavingRateButton);
  EXPECT_EQ(sent(), std::vector<int>{33});
  EXPECT_EQ(lastWord(), 455);
  EXPECT_EQ(text(kSlavingRateForm, SlavingRateToSendLabel), "45.5\u00B0 / hr");
}

TEST_F(MaintenanceFormsTest, OffsetsFormSendsEachOffsetAndZeroesTheAlignment) {
  s().urtUhmHeadingOffset = 15;
  s().urtNsgHeadingOffset = -25;
  t.kit.click(kSetupForm, UrtOffsetsButton);
  EXPECT_EQ(text(kOffsetsForm, UhmOffsetLabel), "1.5");
  EXPECT_EQ(text(kOffsetsForm, NsgOffsetToSendLabel), "-2.5");
  t.kit.change(kOffsetsForm, NsgOffsetToSendUpDown, 40);
  sent();
  t.kit.click(kOffsetsForm, SendNsgOffsetButton);
  EXPECT_EQ(sent(), std::vector<int>{19});
  EXPECT_EQ(lastWord(), 40);
  // The uHM's up-down and button send the uHM's offset, and leave the NSG's alone.
  t.kit.change(kOffsetsForm, UhmOffsetToSendUpDown, -1799);
  EXPECT_EQ(text(kOffsetsForm, UhmOffsetToSendLabel), "-179.9");
  EXPECT_EQ(text(kOffsetsForm, NsgOffsetToSendLabel), "4.0");
  t.kit.click(kOffsetsForm, SendUhmOffsetButton);
  EXPECT_EQ(sent(), std::vector<int>{20});
  EXPECT_EQ(lastWord(), -1799);
  EXPECT_EQ(s().urtNsgHeadingOffsetToSend, 40);
  // Zeroing sends the present error as the new offset, the existing one not added, once the
  // operator said yes to the value.
  s().urtZeroingError = 180.06f;
  s().urtHeadingError = 2.5f;
  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  t.kit.click(kOffsetsForm, ZeroErrorButton);
  EXPECT_EQ(sent(), std::vector<int>{20});
  EXPECT_EQ(lastWord(), -1799);
  EXPECT_EQ(t.kit.upDownPosition(kOffsetsForm, UhmOffsetToSendUpDown), -1799);
  EXPECT_EQ(text(kOffsetsForm, UhmOffsetToSendLabel), "-179.9");
  t.ticks(3, 1);
  EXPECT_EQ(text(kOffsetsForm, HeadingErrorLabel), "2.50");
}

TEST_F(MaintenanceFormsTest, ZeroingSendsTheErrorTheFormShowsAfterAskingOnce) {
  t.kit.click(kSetupForm, UrtOffsetsButton);
  // A uRT at 95.3 degrees with the uHM's magnetic heading at 94.5.
  test::SensorPacket packet;
  packet.status = 0x2F;
  packet.gyro = 9530;
  packet.magnetic = 9450;
  t.ports.feedSensor(packet.frame());
  ASSERT_EQ(receiveAndDispatch(*t.app), kGoodFrame);
  t.ticks(3, 1);
  EXPECT_EQ(text(kOffsetsForm, HeadingErrorLabel), "0.80");
  sent();

  // No: nothing is sent and the value to send stays.
  t.kit.click(kOffsetsForm, ZeroErrorButton);
  ASSERT_EQ(t.kit.boxes.size(), 1u);
  EXPECT_EQ(t.kit.boxes.back().text, "{!}Send offset 0.8 to the uRT?");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(s().urtUhmHeadingOffsetToSend, 0);

  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  t.kit.click(kOffsetsForm, ZeroErrorButton);
  EXPECT_EQ(sent(), std::vector<int>{20});
  EXPECT_EQ(lastWord(), 8);  // tenths: the 0.8 shown, not the uRT's 95.3
  EXPECT_EQ(text(kOffsetsForm, UhmOffsetToSendLabel), "0.8");
}

TEST_F(MaintenanceFormsTest, EepromFormAsksForTheSystemRecordOnceAndFillsItsLists) {
  t.kit.click(kSetupForm, EepromButton);
  ASSERT_TRUE(t.kit.formExists(kEepromForm));
  EXPECT_EQ(sent(), std::vector<int>{23});              // nothing known yet: asked for
  EXPECT_EQ(text(kEepromForm, SerialNumberValue), "");  // and nothing shown until it comes
  EXPECT_EQ(t.kit.reportRowCount(kEepromForm, BiasRecordList), 0);

  // The device answers: a system record saying 5 bias records, newest in slot 9.
  auto& system = s().eepromSystemFrame;
  std::fill(system.begin(), system.end(), 0);
  putU16le(system, 3, 0xFFFF);
  system[77] = 5;
  system[78] = 9;
  for (int slot = 8; slot < 28; ++slot) {
    const auto at = 3 + 16 * static_cast<std::size_t>(slot - 8);
    putU32le(s().eepromBiasFrame, at, static_cast<std::uint32_t>(slot));  // timestamp = slot
  }
  s().eepromSystemSeen = true;
  s().eepromNewData = true;
  t.ticks(3, 1);
  EXPECT_EQ(text(kEepromForm, SerialNumberValue), "Not Set");
  EXPECT_EQ(t.kit.reportRowCount(kEepromForm, BiasRecordList), 0);  // no bias message yet
  ++s().eepromBiasCount;
  s().eepromNewData = true;
  t.ticks(3, 1);
  const auto& rows = t.kit.lines(kEepromForm, BiasRecordList);
  ASSERT_EQ(rows.size(), 5u);
  const char* stamps[] = {"1|0h 09m|", "2|0h 08m|", "3|0h 27m|", "4|0h 26m|", "5|0h 25m|"};
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].rfind(stamps[i], 0), 0u) << rows[i];

  // Opening again with the record known asks for nothing and shows the lists at once.
  t.kit.click(kEepromForm, EepromCloseButton);
  t.kit.click(kSetupForm, EepromButton);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(t.kit.reportRowCount(kEepromForm, BiasRecordList), 5);
  for (const auto& [button, command] :
       {std::pair{RefreshSystemButton, 23}, {RefreshBiasButton, 24}, {RefreshPowerUpButton, 25}}) {
    t.kit.click(kEepromForm, button);
    EXPECT_EQ(sent(), std::vector<int>{command});
  }
}

// The bias records may come before the system record that orders them; and a device cleared
// at the factory reports no records at all.
TEST_F(MaintenanceFormsTest, EepromListsFillWhicheverComesFirstAndEmptyForNoRecords) {
  t.kit.click(kSetupForm, EepromButton);
  ++s().eepromBiasCount;  // the bias message first
  s().eepromNewData = true;
  t.ticks(3, 1);
  EXPECT_EQ(t.kit.reportRowCount(kEepromForm, BiasRecordList), 0);  // nothing orders them yet
  auto& system = s().eepromSystemFrame;
  std::fill(system.begin(), system.end(), 0);
  system[77] = 3;
  system[78] = 10;
  s().eepromSystemSeen = true;
  s().eepromNewData = true;
  t.ticks(3, 1);
  EXPECT_EQ(t.kit.reportRowCount(kEepromForm, BiasRecordList), 3);  // without a Refresh

  system[77] = 0;  // cleared: no records
  s().eepromNewData = true;
  t.ticks(3, 1);
  EXPECT_EQ(t.kit.reportRowCount(kEepromForm, BiasRecordList), 0);
}

TEST_F(MaintenanceFormsTest, MeasureBiasOpensTheLiveDataOnceAndStartsAndStops) {
  t.kit.click(kSetupForm, MeasureBiasButton);
  ASSERT_TRUE(t.kit.formExists(kMeasureBiasForm));
  ASSERT_TRUE(t.kit.formExists(kBiasDataForm));
  EXPECT_EQ(t.kit.form(kBiasDataForm)->parent, kMainForm);
  t.kit.click(kMeasureBiasForm, StartMeasurementButton);
  t.kit.click(kMeasureBiasForm, StopMeasurementButton);
  EXPECT_EQ(sent(), (std::vector<int>{29, 30}));
  s().biasMeasurement.status = 2;
  s().biasMeasurement.elapsedMinutes = 65;
  s().biasMeasurement.gradients[0] = -250;
  s().biasMeasurement.movementPercent = -12;
  t.ticks(3, 1);
  EXPECT_EQ(text(kBiasDataForm, MeasurementStatusValue), " Valid data - improving");
  EXPECT_EQ(text(kBiasDataForm, ElapsedValue), "1h 05m");
  EXPECT_EQ(text(kBiasDataForm, GradientValueFirst), "2.5\u00B0 /hr CCW");
  EXPECT_EQ(text(kBiasDataForm, MovementValue), "12% CW");
  // The setup form closes its measurement form; the live data stay over the main window.
  t.kit.click(kMeasureBiasForm, MeasureCloseButton);
  t.kit.click(kSetupForm, MeasureBiasButton);
  EXPECT_TRUE(t.kit.formExists(kBiasDataForm));
  t.kit.click(kBiasDataForm, BiasDataCloseButton);
  EXPECT_FALSE(t.kit.formExists(kBiasDataForm));
}

TEST_F(MaintenanceFormsTest, FactoryFormProgramsAndClearsOnlyWhenConfirmed) {
  s().urtSerialNumber = -1;
  s().ubxSerialNumber = 26;
  t.kit.click(kSetupForm, FactorySetupKey);
  ASSERT_TRUE(t.kit.formExists(kFactoryForm));
  EXPECT_EQ(text(kFactoryForm, UrtSerialToSendLabel), "000");
  EXPECT_EQ(t.kit.upDownPosition(kFactoryForm, UrtSerialUpDown), 0);
  EXPECT_EQ(text(kFactoryForm, UbxSerialToSendLabel), "026");
  t.kit.change(kFactoryForm, UrtSerialUpDown, 7);
  EXPECT_EQ(text(kFactoryForm, UrtSerialToSendLabel), "007");
  t.kit.change(kFactoryForm, UbxSerialUpDown, 1234);
  EXPECT_EQ(text(kFactoryForm, UbxSerialToSendLabel), "1234");

  const struct {
    int button;
    int command;
  } actions[] = {{SendUrtSerialButton, 32},    {ClearPowerUpButton, 128},
                 {ClearUrtOffsetsButton, 130}, {ClearBiasRecordsButton, 129},
                 {SendUbxSerialButton, 96},    {ClearHoursRunButton, 97},
                 {ClearUbxOffsetsButton, 98}};
  sent();
  for (const auto& a : actions) {
    t.kit.boxAnswers = {BoxAnswer::No};
    t.kit.click(kFactoryForm, a.button);
    EXPECT_TRUE(sent().empty()) << a.command;
    t.kit.boxAnswers = {BoxAnswer::Yes};
    t.kit.click(kFactoryForm, a.button);
    EXPECT_EQ(sent(), std::vector<int>{a.command});
  }
  EXPECT_EQ(t.kit.boxes.back().title, "Think First!");
  // Program serial 7 into the uRT: the word carries it.
  t.kit.boxAnswers = {BoxAnswer::Yes};
  t.kit.click(kFactoryForm, SendUrtSerialButton);
  EXPECT_EQ(lastWord(), 7);
  EXPECT_NE(t.kit.boxes.back().text.find("007"), std::string::npos);
  // The program ending while the question is open sends nothing after it.
  t.kit.boxAnswers = {BoxAnswer::Yes};
  t.kit.whileModal = [&] { t.kit.click(kSetupForm, CloseWindowButton); };
  sent();
  t.kit.click(kFactoryForm, ClearPowerUpButton);
  EXPECT_FALSE(t.kit.formExists(kFactoryForm));
  EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace uhm
