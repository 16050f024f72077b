// NavState: the one program-wide record of live state. Every routine reads and writes its fields
// directly on the GUI thread. Headings are degrees 0 <= h < 360 with -1 meaning "no value";
// validity fields are 1 valid, 0 present but not valid, -1 absent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/nav_codes.h"
#include "core/nav_records.h"
#include "platform/kit.h"
#include "platform/serial_devices.h"
#include "protocol/command_numbers.h"
#include "protocol/frame_layout.h"
#include "protocol/frame_types.h"

namespace uhm {

inline constexpr int kSettingsRecordSize = 238;

template <int N>
using FrameStore = std::array<std::uint8_t, static_cast<std::size_t>(N)>;

struct NavState {
  // --- schedule and forms ---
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
  std::uint8_t uhmPacketTypeShown = 0;       // the uHM form's packet-type lamps; 0: none yet
  std::optional<std::int32_t> ubxModeShown;  // the primary mode the uBX form's picture shows
  std::string versionText = "version 3.00b";

  // --- sensor link ---
  LinkState linkState = LinkState::NeverOpened;
  std::int16_t commsWatchdog = 0;
  std::int16_t dataFlowing = -10;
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

  // Last good frame of each type, whole, from the first sync byte to the CRC.
  FrameStore<kUhmStandardLength> uhmStdFrame{};
  FrameStore<kUhmExtendedLength> uhmExtFrame{};
  FrameStore<kFrameC0Length> frameC0{};
  FrameStore<kFrameC4Length> frameC4{};
  FrameStore<kFrameC4Length> frameC5{};
  FrameStore<kSensorDataLength> sensorFrame{};  // 0xC8, and 0xC1 in its first 31 bytes
  FrameStore<kFrameD0Length> frameD0{};
  FrameStore<kFrameD1Length> frameD1{};
  FrameStore<kEepromSystemLength> eepromSystemFrame{};
  FrameStore<kEepromBiasLength> eepromBiasFrame{};
  FrameStore<kEepromPowerUpLength> eepromPowerUpFrame{};
  FrameStore<kUmkCalTableLength> umkCalTableFrame{};
  FrameStore<kUmkCalStatusLength> umkCalStatusFrame{};
  FrameStore<kLookUpTableLength> lutFrame{};

  // --- decoded navigation values ---
  float heading = 0.0f;
  float pitch = 0.0f;
  float roll = 0.0f;
  float heave = -10.0f;  // m/s²
  float temperature = -20.0f;
  float uhmHeading = -1.0f;
  float urtHeading = -1.0f;
  float nsgHeading = -1.0f;
  float nsgHeadingRaw = 0.0f;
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

  // The status byte and raw magnetic heading are read from sensorFrame, never copied.
  std::uint8_t headingSensorStatus() const { return sensorFrame[sensor_frame::kStatus]; }
  void setHeadingSensorStatus(std::uint8_t status) { sensorFrame[sensor_frame::kStatus] = status; }
  std::uint16_t magneticHeadingRaw() const {
    const std::size_t at = sensor_frame::kMagneticHeading;
    return static_cast<std::uint16_t>(sensorFrame[at] | (sensorFrame[at + 1] << 8));
  }

  // --- device parameters reported and to be sent ---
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

  // --- alarms (0 none, 1 accepted, 2 new) ---
  AlarmState alarmUhmWater = AlarmState::None;
  AlarmState alarmSecondWater = AlarmState::None;
  AlarmState alarmPitch = AlarmState::None;
  AlarmState alarmRoll = AlarmState::None;
  AlarmState alarmTemperature = AlarmState::None;
  AlarmState systemAlarmLevel = AlarmState::None;  // the most pressing alarm

  // --- logging ---
  bool loggingActive = false;
  bool logFileOpen = false;
  // Fixed when a logging run starts, so every record matches the header above it.
  std::uint32_t logColumns = 0;  // one bit per column, in the order they are written
  std::string logSeparatorText;
  std::string logRuleLine;
  std::string logTitleLine;

  // --- third-party output ---
  PortState outputPortState = PortState::Closed;
  bool outputActive = false;
  std::int32_t octansPhase = 0;
  std::string telegramText;
  std::string telegramDisplay;
  // What the setup form's live-output box says: the last telegram, or why there is none.
  std::string outputLiveText = " ** Output disabled  ** ";

  // --- correction tables and calibration ---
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

  // --- the sensor search of the Serial Ports form ---
  bool sensorPortLentToSearch = false;  // the sensor port was open and closed for the search
  std::size_t searchFindingsShown = 0;
  std::vector<SerialDeviceInfo> portsFormDevices;  // the devices the form lists, in its order
  // When the last good frame arrived (the clock's monotonic milliseconds), and how fast the
  // heading turns, smoothed over about a second of frames: + clockwise, degrees a second.
  std::int64_t frameArrivalMs = 0;
  TurnRate turnRate{};
  bool uhmGood = false;
  MagCalProgress magCal{};

  // --- how the display looks ---
  DisplayPalette displayPalette = DisplayPalette::Day;
  // The palette the calibration form's progress canvas was painted in.
  DisplayPalette calibrationProgressPalette = DisplayPalette::Day;
  DisplayPalette magCalCanvasPalette = DisplayPalette::Day;  // the uMK form's canvases drawn in

  // --- the main window's lamps and status rows ---
  PanelState panel{};

  // --- display memory ---
  InstrumentState instruments{};
  ReadoutState readouts{};

  // --- System Setup form ---
  FrameStore<kSettingsRecordSize> settingsSnapshot{};
  bool setupChangesPending = false;
  SetupFormShown setupShown{};
};

// Sets every field to its start value, fills the CRC table, writes the command template and
// marks the three correction tables empty. Called once, first thing of the start-up work.
void initialiseNavState(NavState& state);

}  // namespace uhm
