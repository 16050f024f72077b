// NavState: the program's live state, in named parts. Headings are degrees 0 <= h < 360 with -1
// meaning "no value"; validity fields are 1 valid, 0 present but not valid, -1 absent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/nav_codes.h"
#include "core/nav_records.h"
#include "platform/kit.h"
#include "protocol/command_numbers.h"
#include "protocol/frame_layout.h"
#include "protocol/frame_types.h"

namespace uhm {

template <int N>
using FrameStore = std::array<std::uint8_t, static_cast<std::size_t>(N)>;

// The program's live state in parts, each written by the code that owns it; every routine
// reads and writes the fields directly on the GUI thread. NavState is all of them together,
// and a routine that needs only one part takes that part.

// The schedule of the main window's timers and what is queued on it.
struct ScheduleState {
  WindowHandle mainWindow = 0;
  bool slowPhase = false;   // true: the next 500 ms tick runs phase B
  bool blinkPhase = false;  // true in phase A, false in phase B
  bool displayRefreshPending = false;
  std::optional<Command> pendingCommand;  // sent at the next phase B
  std::int32_t precessCwCount = 0;
  std::int32_t precessCcwCount = 0;
  std::int32_t logTickCount = 0;
  std::int32_t logTickDivider = 2;
  std::int32_t outputTickCount = 0;
  std::int32_t outputTickDivider = 2;
  DataForm openDataForm = DataForm::None;
  std::string versionText = "version 3.00b";
  DisplayPalette displayPalette = DisplayPalette::Day;
};

// The sensor link: its state, the frame being assembled and the last good frame of each kind
// that is read.
struct ReceiverState {
  LinkState linkState = LinkState::NeverOpened;
  std::int16_t commsWatchdog = 0;
  // The link was lost and no good frame has come since: the next one is a recovery.
  bool recoveryDue = false;
  std::int32_t frameState = 0;
  std::int32_t frameIndex = 0;
  std::int32_t frameType = 0;
  std::int16_t frameLength = 0;
  FrameStore<kReceiveBufferSize> rxFrame{};
  std::int32_t goodPacketCount = 0;
  std::int32_t badPacketCount = 0;
  // A good frame arrived since the counts were last shown: the next display tick shows them
  // (once per tick rather than once per frame: the label's repaint was a quarter of the
  // program's time at full rate).
  bool packetCountsPending = false;
  std::int16_t badPacketRun = 0;
  FrameStore<kCommandLength> commandFrame{};
  DataSource dataSource = DataSource::None;
  std::optional<DataSource> announcedDataSource;  // none announced yet
  bool sensorPortVanished = false;                // while the sensor port's device is gone
  bool sensorPortLentToSearch = false;  // the sensor port was open and closed for a search
  // When the last good frame arrived (the clock's monotonic milliseconds).
  std::int64_t frameArrivalMs = 0;

  // Last good frame of each type that is read, whole, from the first sync byte to the CRC.
  FrameStore<kUhmStandardLength> uhmStdFrame{};
  FrameStore<kUhmExtendedLength> uhmExtFrame{};
  FrameStore<kSensorDataLength> sensorFrame{};  // 0xC8, and 0xC1 in its first 31 bytes
  FrameStore<kEepromSystemLength> eepromSystemFrame{};
  FrameStore<kEepromBiasLength> eepromBiasFrame{};
  FrameStore<kEepromPowerUpLength> eepromPowerUpFrame{};
  FrameStore<kUmkCalTableLength> umkCalTableFrame{};
  FrameStore<kUmkCalStatusLength> umkCalStatusFrame{};
  FrameStore<kLookUpTableLength> lutFrame{};

  // The status byte and raw magnetic heading are read from sensorFrame, never copied.
  std::uint8_t headingSensorStatus() const { return sensorFrame[sensor_frame::kStatus]; }
  void setHeadingSensorStatus(std::uint8_t status) { sensorFrame[sensor_frame::kStatus] = status; }
  std::uint16_t magneticHeadingRaw() const {
    const std::size_t at = sensor_frame::kMagneticHeading;
    return static_cast<std::uint16_t>(sensorFrame[at] | (sensorFrame[at + 1] << 8));
  }
};

// What the decoder and its rules made of the frames.
struct DecodedValues {
  float heading = 0.0f;
  float pitch = 0.0f;
  float roll = 0.0f;
  float heave = -10.0f;  // m/s²
  float temperature = -20.0f;
  float uhmHeading = -1.0f;
  float urtHeading = -1.0f;
  float nsgHeading = -1.0f;
  float nsgHeadingRaw = 0.0f;
  // The uHM compass's heading before its deviation table (offset applied, wrapped): the
  // uncorrected heading its frames carry while the table is active, else its heading, which
  // then had no table applied; -1 when the heading comes from another device.
  float compassHeading = -1.0f;
  std::int16_t accelX = 0;  // hundredths of m/s²
  std::int16_t accelY = 0;
  std::int32_t uhmWaterAlarm = -1;
  std::int32_t urtWaterAlarm = -1;
  Validity uhmValid = Validity::Absent;
  Validity urtValid = Validity::Absent;
  Validity umkValid = Validity::Absent;
  Validity nsgValid = Validity::Absent;
  bool uhmDataSeen = false;
  std::int32_t lastHeadingSensorStatus = 256;  // 256 = no frame yet
  bool magneticHeadingValid = false;
  std::int32_t urtHeadingReference = 0;
  std::int32_t ubxHeadingMode = -1;
  std::int32_t ubxValue3 = -1;
  std::int32_t ubxValue4 = -1;
  std::int32_t ubxHoursRun = 0;  // minutes
  float urtHeadingError = 0.0f;
  float urtZeroingError = 0.0f;
  std::int32_t uhmSerialNumber = -1;
  std::int32_t urtSerialNumber = 0;
  std::int32_t ubxSerialNumber = 0;
  HeadingState headingState = HeadingState::None;
  // What the sensor has given (GivenValue bits) since its port opened or its frames last
  // stopped; the fields above keep their last values, which are then not news.
  std::uint8_t givenValues = 0;
  // How fast the heading turns, smoothed over about a second of frames: + clockwise, degrees
  // a second.
  TurnRate turnRate{};
  bool uhmGood = false;
  // The main window's lamps and status rows, as the decoder and supervision decided them.
  PanelState panel{};
};

// The device's parameters as reported, and the values the maintenance forms will send.
struct DeviceParameters {
  std::int32_t latitude = 0;  // tenths of a degree
  std::int32_t latitudeToSend = 0;
  std::int16_t factoryBias = 0;  // hundredths of °/hr
  std::int16_t factoryBiasToSend = 0;
  std::int16_t userBias = 0;
  std::int16_t userBiasToSend = 0;
  std::int16_t biasSelection = 0;  // 0 none, 1 factory, 2 user
  std::int16_t biasSelectionToSend = 0;
  std::int16_t slavingRate = 0;  // tenths of °/hr
  std::int16_t slavingRateToSend = 0;
  std::int32_t urtUhmHeadingOffset = 0;  // tenths of a degree
  std::int32_t urtUhmHeadingOffsetToSend = 0;
  std::int32_t urtNsgHeadingOffset = 0;
  std::int32_t urtNsgHeadingOffsetToSend = 0;
  std::int32_t urtSerialToSend = 0;
  std::int32_t ubxSerialToSend = 0;
  std::int32_t commandRate = 20;  // Hz
  BiasMeasurement biasMeasurement{};
  bool eepromSystemSeen = false;
  std::int32_t eepromBiasCount = 0;
  std::int32_t eepromPowerUpCount = 0;
  bool eepromNewData = false;
  // Bit n: data page n has come since the port opened or the frames last stopped, so the
  // values it carries are the device's own rather than their start values.
  std::uint8_t dataPagesSeen = 0;
};

// The alarm rules' states.
struct AlarmStates {
  AlarmState alarmUhmWater = AlarmState::None;
  AlarmState alarmSecondWater = AlarmState::None;
  AlarmState alarmPitch = AlarmState::None;
  AlarmState alarmRoll = AlarmState::None;
  AlarmState alarmTemperature = AlarmState::None;
  AlarmState systemAlarmLevel = AlarmState::None;  // the most pressing alarm
};

// The data log and the telegram output.
struct OutputsState {
  bool loggingActive = false;
  bool logFileOpen = false;
  // Fixed when a logging run starts, so every record matches the header above it.
  std::uint32_t logColumns = 0;  // one bit per column, in the order they are written
  std::string logSeparatorText;
  std::string logRuleLine;
  std::string logTitleLine;

  PortState outputPortState = PortState::Closed;
  bool outputActive = false;
  std::int32_t octansPhase = 0;
  // What the setup form's live-output box says: the last telegram, or why there is none.
  std::string outputLiveText = " ** Output disabled  ** ";
};

// The correction tables, the heading calibration and the uMK's magnetic calibration.
struct CalibrationState {
  LutTable pcLut{};
  // The table the last Build made of the acquisition in hand: the acquisition's warnings
  // belong on a card only while the PC table is still this one.
  LutTable builtLut{};
  LutTable ramLut{};
  LutTable flashLut{};
  CalibrationAcquisition calibration{};
  VerificationSwing verification{};
  ReferenceHeading referenceHeading{};
  PendingSamples pendingSamples{};
  bool calibrationPortActive = false;
  MagCalProgress magCal{};
};

struct NavState : ScheduleState,
                  ReceiverState,
                  DecodedValues,
                  DeviceParameters,
                  AlarmStates,
                  OutputsState,
                  CalibrationState {};

// Sets every field to its start value, writes the command template and marks the three
// correction tables empty. Called once, first thing of the start-up work.
void initialiseNavState(NavState& state);

}  // namespace uhm
