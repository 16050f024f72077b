/*
 * Checks the values that initialiseNavState leaves in a NavState and those that a default-built
 * ViewMemory starts with. A table pairs the scalar fields with a reader and a start value, and the
 * number helpers turn enums, optionals and plain numbers into double so that one loop can compare
 * them. The tests of the state make their own record on the heap, call initialiseNavState and then
 * read the result. Frames, texts and correction tables are compared directly.
 */
#include "core/nav_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "core/view_memory.h"
#include "protocol/link_crc.h"

namespace uhm {
namespace {

// Copies the whole description range, with no stop at a zero or at padding, so the blanks at its
// end count in a comparison.
std::string description(const LutTable& table) {
  return std::string(table.description.begin(), table.description.end());
}

// Every scalar field of the state record with its start value, read after a run left other
// values behind.
struct StartValue {
  const char* field;
  double (*read)(const NavState&);
  void (*spoil)(NavState&);  // leaves another value behind; nullptr for a derived value
  // Compared for exact equality, which works because the start values are small whole numbers that
  // a double holds exactly.
  double start;
};

// A field as the number the system writes for it: an enum as its code, an announcement not
// made yet as -1.
template <typename T>
double number(T value) {
  // The choice must fall at compile time: underlying_type_t is only meant for enums, so that
  // branch must not be instantiated for plain numbers.
  if constexpr (std::is_enum_v<T>) {
    return static_cast<double>(static_cast<std::underlying_type_t<T>>(value));
  } else {
    return static_cast<double>(value);
  }
}
// Chosen over the general template for an optional, being the more specialised overload. A held
// value goes on to number(T), so an optional enum also ends as its code; an empty one equals a
// plain -1 in the expected column.
template <typename T>
double number(const std::optional<T>& value) {
  return value ? number(*value) : -1.0;
}
template <typename T>
void spoil(T& field) {
  field = static_cast<T>(77);
}
template <typename T>
void spoil(std::optional<T>& field) {
  field = static_cast<T>(77);
}

// clang-format off
#define FIELD(name, value)                                                  \
  StartValue{#name, [](const NavState& s) { return number(s.name); }, \
             [](NavState& s) { spoil(s.name); }, number(value)}
// For values that come from a call. The argument keeps its parentheses, so s.name expands to a
// call such as s.headingSensorStatus(), and that text becomes the field name. The name refers to
// no stored field that could be overwritten, hence the null spoil pointer.
#define DERIVED(name, value) \
  StartValue{#name, [](const NavState& s) { return number(s.name); }, nullptr, number(value)}
// clang-format on

const StartValue kStartValues[] = {
    // schedule and forms
    FIELD(slowPhase, 0),
    FIELD(blinkPhase, 0),
    FIELD(displayRefreshPending, 0),
    FIELD(pendingCommand, -1),  // none
    FIELD(precessCwCount, 0),
    FIELD(precessCcwCount, 0),
    FIELD(logTickCount, 0),
    FIELD(logTickDivider, 2),
    FIELD(outputTickCount, 0),
    FIELD(outputTickDivider, 2),

    FIELD(openDataForm, DataForm::None),
    // sensor link
    FIELD(linkState, LinkState::NeverOpened),
    FIELD(commsWatchdog, 0),
    FIELD(recoveryDue, 0),
    FIELD(frameState, 0),
    FIELD(frameIndex, 0),
    FIELD(frameType, 0),
    FIELD(frameLength, 0),
    FIELD(goodPacketCount, 0),
    FIELD(badPacketCount, 0),
    FIELD(badPacketRun, 0),
    FIELD(dataSource, DataSource::None),
    FIELD(announcedDataSource, -1),
    // decoded values
    FIELD(heading, 0),
    FIELD(pitch, 0),
    FIELD(roll, 0),
    FIELD(heave, -10),
    FIELD(temperature, -20),
    FIELD(uhmHeading, -1),
    FIELD(urtHeading, -1),
    FIELD(nsgHeading, -1),
    FIELD(nsgHeadingRaw, 0),
    FIELD(accelX, 0),
    FIELD(accelY, 0),
    FIELD(uhmWaterAlarm, -1),
    FIELD(urtWaterAlarm, -1),
    FIELD(uhmValid, Validity::Absent),
    FIELD(urtValid, Validity::Absent),
    FIELD(umkValid, Validity::Absent),
    FIELD(nsgValid, Validity::Absent),
    FIELD(uhmDataSeen, 0),
    DERIVED(headingSensorStatus(), 0),
    FIELD(lastHeadingSensorStatus, 256),
    FIELD(magneticHeadingValid, 0),
    FIELD(urtHeadingReference, 0),
    FIELD(ubxHeadingMode, -1),
    FIELD(ubxValue3, -1),
    FIELD(ubxValue4, -1),
    FIELD(ubxHoursRun, 0),
    FIELD(urtHeadingError, 0),
    FIELD(urtZeroingError, 0),
    FIELD(uhmSerialNumber, -1),
    FIELD(urtSerialNumber, 0),
    FIELD(ubxSerialNumber, 0),
    DERIVED(magneticHeadingRaw(), 0),
    FIELD(headingState, HeadingState::None),
    // device parameters
    FIELD(latitude, 0),
    FIELD(latitudeToSend, 0),
    FIELD(factoryBias, 0),
    FIELD(factoryBiasToSend, 0),
    FIELD(userBias, 0),
    FIELD(userBiasToSend, 0),
    FIELD(biasSelection, 0),
    FIELD(biasSelectionToSend, 0),
    FIELD(slavingRate, 0),
    FIELD(slavingRateToSend, 0),
    FIELD(urtUhmHeadingOffset, 0),
    FIELD(urtUhmHeadingOffsetToSend, 0),
    FIELD(urtNsgHeadingOffset, 0),
    FIELD(urtNsgHeadingOffsetToSend, 0),
    FIELD(urtSerialToSend, 0),
    FIELD(ubxSerialToSend, 0),
    FIELD(commandRate, 20),
    FIELD(biasMeasurement.status, 0),
    FIELD(biasMeasurement.elapsedMinutes, 0),
    FIELD(biasMeasurement.averageBias, 0),
    FIELD(biasMeasurement.movementPercent, 0),
    FIELD(eepromSystemSeen, 0),
    FIELD(eepromBiasCount, 0),
    FIELD(eepromPowerUpCount, 0),
    FIELD(eepromNewData, 0),
    // alarms, logging, output, calibration
    FIELD(alarmUhmWater, AlarmState::None),
    FIELD(alarmSecondWater, AlarmState::None),
    FIELD(alarmPitch, AlarmState::None),
    FIELD(alarmRoll, AlarmState::None),
    FIELD(alarmTemperature, AlarmState::None),
    FIELD(systemAlarmLevel, AlarmState::None),
    FIELD(loggingActive, 0),
    FIELD(logFileOpen, 0),
    FIELD(outputPortState, PortState::Closed),
    FIELD(outputActive, 0),
    FIELD(octansPhase, 0),
    FIELD(calibrationPortActive, 0),

    FIELD(uhmGood, 0),
    FIELD(calibration.state, 0),
    FIELD(calibration.minimumPerBin, 3),
    FIELD(referenceHeading.heading, 0),
    FIELD(referenceHeading.valid, 0),
    FIELD(referenceHeading.age, 5),
};
#undef FIELD
#undef DERIVED

// The values written before the call matter: a fresh record could hold the right ones by itself
// and hide a field that the initialisation skips.
TEST(NavStateTest, EveryFieldTakesItsStartValue) {
  auto state = std::make_unique<NavState>();
  // A state left over from a run: every byte of every field overwritten.
  state->sensorFrame.fill(0x5A);
  state->uhmStdFrame.fill(0x5A);
  state->heading = 123.0f;
  state->goodPacketCount = 99;
  state->linkState = LinkState::Flowing;
  state->uhmDataSeen = true;
  state->versionText = "old";
  initialiseNavState(*state);
  for (const StartValue& v : kStartValues)
    EXPECT_EQ(v.read(*state), v.start) << v.field;
  EXPECT_EQ(state->versionText, "version 3.00b");
  // Empty braces of the field's own type give an all-zero array, so the whole frame is covered
  // without naming its size; one 0x5A left behind fails it.
  EXPECT_EQ(state->sensorFrame, decltype(state->sensorFrame){});
  EXPECT_EQ(state->uhmStdFrame, decltype(state->uhmStdFrame){});
}

// What the views remember starts as "nothing drawn yet": every instrument and readout draws
// on its first tick.
TEST(NavStateTest, TheViewsStartWithNothingDrawn) {
  const ViewMemory views;
  const struct {
    const char* field;
    double value;
    double start;
  } cases[] = {
      {"instruments.dialShown", number(views.instruments.dialShown), -1},
      {"instruments.turnDegrees", number(views.instruments.turnDegrees), 0},
      {"instruments.turnsShownTenths", number(views.instruments.turnsShownTenths), 0},
      {"instruments.hsiFlagShown", number(views.instruments.hsiFlagShown), 0},
      {"instruments.freeFlagShown", number(views.instruments.freeFlagShown), 0},
      {"instruments.pitchShown", number(views.instruments.pitchShown), -5},
      {"instruments.rollShown", number(views.instruments.rollShown), -5},
      {"instruments.heaveShownStep", number(views.instruments.heaveShownStep), 0},
      {"readouts.headingShownTenths", number(views.readouts.headingShownTenths), 0},
      {"readouts.pitchShownTenths", number(views.readouts.pitchShownTenths), 0},
      {"readouts.rollShownTenths", number(views.readouts.rollShownTenths), 0},
      {"readouts.heaveShownTenths", number(views.readouts.heaveShownTenths), 0},
      {"readouts.temperatureShownTenths", number(views.readouts.temperatureShownTenths), 0},
      {"readouts.bigHeading.valid", number(views.readouts.bigHeading.valid), 0},
      {"readouts.cache[0].valid", number(views.readouts.cache[0].valid), 0},
      {"setupChangesPending", number(views.setupChangesPending), 0},
      {"uhmPacketTypeShown", number(views.uhmPacketTypeShown), 0},
      {"ubxModeShown", number(views.ubxModeShown), -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.value, c.start) << c.field;
  EXPECT_EQ(views.instruments.heaveShownDirection, HeaveDirection::Zero);
  // Compared with a new PanelState rather than literal values, so the panel's defaults are not
  // repeated here.
  EXPECT_EQ(views.panel.lamps, PanelState{}.lamps);
  EXPECT_EQ(views.panel.rows, PanelState{}.rows);
}

TEST(NavStateTest, CommandTemplateIsFilled) {
  auto state = std::make_unique<NavState>();
  initialiseNavState(*state);
  // The length is part of the type: three leading bytes and eleven zeros make 14, and the
  // comparison covers them all.
  const std::array<std::uint8_t, 14> expected = {0xEF, 0xFE, 0xA3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(state->commandFrame, expected);
}

TEST(NavStateTest, CorrectionTablesStartEmpty) {
  auto state = std::make_unique<NavState>();
  // The RAM table gets other values first, with entry 7 standing in for the rest, so its checks
  // show a real clearing. For the other two tables the checks show the state after the call.
  state->ramLut.valid = 1;
  state->ramLut.entries[7] = 42;
  initialiseNavState(*state);
  for (const LutTable* table : {&state->pcLut, &state->ramLut, &state->flashLut}) {
    EXPECT_EQ(table->valid, 0);
    EXPECT_EQ(table->entries[7], 0);
    EXPECT_EQ(description(*table), "No LUT Loaded!       ");
  }
}

// Both accessors read sensorFrame when called, so writing the frame after the initialisation is
// enough to change them. A cleared frame is also why the start table expects 0 for both.
TEST(NavStateTest, StatusByteAndMagneticHeadingAreReadFromTheSensorFrame) {
  auto state = std::make_unique<NavState>();
  initialiseNavState(*state);
  state->sensorFrame[19] = 0x9F;
  // The low byte comes first: 0x10 is 16 and 0x27 is 39, so the raw heading is 16 + 39 * 256 =
  // 10000. Swapped bytes would give 4135.
  state->sensorFrame[3] = 0x10;
  state->sensorFrame[4] = 0x27;
  EXPECT_EQ(state->headingSensorStatus(), 0x9F);
  EXPECT_EQ(state->magneticHeadingRaw(), 10000);
}

}  // namespace
}  // namespace uhm
