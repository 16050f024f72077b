// The controls of the data forms: the three sensor forms, the uBX data form and the uBX modes
// form. Private to the maintenance folder, its tests and the picture generator.
#pragma once

namespace uhm {

// The uHM values the uHM and uRT forms share, numbered from each form's base (the uMK form
// numbers its first ten the same way for its own sensor).
enum UhmPartControl : int {
  CloseButtonOffset = 0,
  HeadingRawOffset = 1,
  HeadingOffset = 2,
  PitchRawOffset = 3,
  PitchOffset = 4,
  RollRawOffset = 5,
  RollOffset = 6,
  HeaveRawOffset = 7,
  HeaveOffset = 8,
  TemperatureRawOffset = 9,
  TemperatureOffset = 10,
  FlagsOffset = 11,
  SerialOffset = 12,
  ModeOffset = 13,
  RateSkipOffset = 14,
  FirmwareOffset = 15,
  AccelXOffset = 16,
  AccelYOffset = 17,
  PacketCountOffset = 18,
  VersionOffset = 19,
};
inline constexpr int kUhmFormBase = 3000;
inline constexpr int kUrtFormBase = 3200;
inline constexpr int kUmkFormBase = 3400;
// The first of the eight flag lamps (b0 ... b7) of the uHM part.
inline constexpr int kUhmFormFlagLamps = 3020;
inline constexpr int kUrtFormFlagLamps = 3243;

enum UhmDataControl : int {
  UncorrectedHeadingBox = 8030,
  UhmStandardLamp = 3028,
  UhmExtendedLamp = 3029,
};

enum UrtDataControl : int {
  UrtStandardLamp = 3251,
  UrtExtendedLamp = 3252,
  NsgHeadingRawBox = 3241,
  NsgHeadingBox = 3242,
  NsgDetectedLamp = 3272,
};

// The gyro unit's values as the uRT form numbers them; the uMK form numbers the same boxes
// kUmkBoxShift and the same lamps kUmkLampShift above.
enum GyroPartControl : int {
  GyroHeadingRawBox = 3220,
  GyroHeadingBox = 3221,
  StateMachineBox = 3222,
  GyroSerialBox = 3223,
  GyroFirmwareBox = 3224,
  GyroModeBox = 3225,
  GyroSubModeBox = 3226,
  GyroRateSkipBox = 3227,
  LatitudeBox = 3228,
  UserBiasBox = 3229,
  FactoryBiasBox = 3230,
  HoursRunBox = 3231,
  SlavingRateBox = 3232,
  RawFogBox = 3233,
  MagFogDifferenceBox = 3234,
  MagErrorBox = 3235,
  SlavingPushBox = 3236,
  BiasPushBox = 3237,
  EarthPushBox = 3238,
  MeasuredBiasBox = 3239,
  MeasurementDurationBox = 3240,
  // Status-byte lamps, bit 0 first: b0-b3 in order, b4-b7 numbered backwards.
  StatusBit0Lamp = 3253,
  StatusBit1Lamp = 3254,
  StatusBit2Lamp = 3255,
  StatusBit3Lamp = 3256,
  StatusBit7Lamp = 3257,
  StatusBit6Lamp = 3258,
  StatusBit5Lamp = 3259,
  StatusBit4Lamp = 3260,
  GyroWaterLamp = 3261,
  MagLamp = 3262,
  FogFreeLamp = 3263,
  FogSlavedLamp = 3264,
  LatitudeLamp = 3265,
  UserBiasLamp = 3266,
  FactoryBiasLamp = 3267,
  SlavingRateLamp = 3268,
  BiasActiveLamp = 3269,
  BiasValidLamp = 3270,
  BiasStoppedLamp = 3271,
};
inline constexpr int kUmkBoxShift = 196;
inline constexpr int kUmkLampShift = 185;

enum UmkDataControl : int {
  UmkAccelXBox = 3411,
  UmkAccelYBox = 3412,
  UmkSensorSerialBox = 3413,
  UmkPacketCountBox = 3414,
  UmkVersionLabel = 3415,
  UmkStandardLamp = 3437,
};

enum UbxDataControl : int {
  UbxCloseButton = 6100,
  ShowOtherModesButton = 6101,
  TerminalBlocksPicture = 6102,
  TopsideLinkLamp = 6103,  // terminal block 2
  AsciiPortLamp = 6104,    // block 3
  Block4Lamp = 6105,
  Block5Lamp = 6106,
  BoardBox = 6107,
  PrimaryModeBox = 6108,
  SubModeBox = 6109,
  AsciiModeBox = 6110,
  BoardSerialBox = 6111,
  UbxHoursRunBox = 6112,
  UbxFirmwareBox = 6113,
  AutoheadBox = 6114,
  UbxPacketCountBox = 6115,
  PowerUpCyclesBox = 6116,
  UbxNsgHeadingBox = 6117,
  UbxNsgLamp = 6118,
};

enum UbxModesControl : int {
  ModesCloseButton = 6201,
  FirstModeLamp = 6202,  // mode k: 6202 + k
  ModePicture = 6209,
  FirstSelectButton = 6210,  // mode k: 6210 + k
};
inline constexpr int kUbxModeCount = 7;

}  // namespace uhm
