// The controls of the parameter, EEPROM, bias-measurement and factory forms. Private to the
// maintenance folder and its tests.
#pragma once

namespace uhm {

// The enums here are unscoped with int as their base, so their names serve directly as control ids
// and allow sums such as LatitudeNoteFirst + 3. The price is that all their names share the uhm
// namespace, so a name may appear in just one of them.
enum BiasFormControl : int {
  // A First name is the base of a run: note n, counted from 0, has id 3700 + n. A sixth note would
  // land on 3705, which is taken.
  BiasNoteFirst = 3700,  // notes 3700-3704
  FactorySelectedCaption = 3705,
  FactoryCurrentCaption = 3706,
  BiasNotesTitle = 3707,
  BiasNoteNumberFirst = 3708,  // "1." ... "5.": 3708-3712
  UserCurrentCaption = 3713,
  FactoryToSendCaption = 3714,
  UserToSendCaption = 3715,
  UserSelectedCaption = 3716,
  FactoryBiasLabel = 3717,
  FactoryBiasToSendLabel = 3718,
  FactoryBiasUpDown = 3719,
  SendFactoryBiasButton = 3720,
  SelectFactoryBiasButton = 3721,
  FactorySelectedLight = 3722,
  UserBiasLabel = 3723,
  UserBiasToSendLabel = 3724,
  UserBiasUpDown = 3725,
  SendUserBiasButton = 3726,
  SelectUserBiasButton = 3727,
  UserSelectedLight = 3728,
  BiasCloseButton = 3729,
  FactoryBiasFrame = 3730,
  UserBiasFrame = 3731,
  BiasOffButton = 3732,
};

// The form's table pairs a note with its number by index: the third note is 3802 and its "3." is
// 3810.
enum LatitudeFormControl : int {
  LatitudeNoteFirst = 3800,  // notes 3800-3804
  LatitudeEqualsCaption = 3805,
  LatitudeCurrentCaption = 3806,
  LatitudeNotesTitle = 3807,
  LatitudeNoteNumberFirst = 3808,  // 3808-3812
  EarthRateCaption = 3813,
  LatitudeToSendCaption = 3814,
  LatitudeLabel = 3815,
  EarthRateLabel = 3816,
  LatitudeToSendLabel = 3817,
  LatitudeUpDown = 3818,
  SendLatitudeButton = 3819,
  LatitudeCloseButton = 3820,
};

// These ids lie between those of the bias and latitude forms, and 3778 to 3799 are unassigned
// here.
enum SlavingRateFormControl : int {
  SlavingNoteFirst = 3760,  // notes 3760-3764
  SlavingCurrentCaption = 3765,
  SlavingNotesTitle = 3766,
  SlavingNoteNumberFirst = 3767,  // 3767-3771
  SlavingToSendCaption = 3772,
  SlavingRateLabel = 3773,
  SlavingRateToSendLabel = 3774,
  SlavingRateUpDown = 3775,
  SendSlavingRateButton = 3776,
  SlavingCloseButton = 3777,
};

// The ids go up in fives and overlap the EEPROM form's: 4000 is UhmOffsetLabel here and
// SerialNumberCaption there. An id therefore identifies a control only together with its form.
enum OffsetsFormControl : int {
  UhmOffsetLabel = 4000,
  UhmOffsetDegrees = 4005,
  UhmOffsetCurrentCaption = 4010,
  UhmOffsetToSendLabel = 4015,
  UhmOffsetToSendCaption = 4020,
  UhmOffsetToSendUpDown = 4025,
  SendUhmOffsetButton = 4030,
  NsgOffsetCurrentCaption = 4035,
  NsgOffsetLabel = 4040,
  NsgOffsetToSendLabel = 4045,
  NsgOffsetToSendCaption = 4050,
  NsgOffsetToSendUpDown = 4055,
  SendNsgOffsetButton = 4060,
  NsgOffsetDegrees = 4065,
  OffsetsCloseButton = 4070,
  HeadingErrorLabel = 4075,
  HeadingErrorDegrees = 4080,
  HeadingErrorCaption = 4085,
  ZeroErrorButton = 4090,
  ZeroErrorCaption = 4095,
  UhmOffsetFrame = 4100,
  NsgOffsetFrame = 4105,
  AlignmentFrame = 4110,
};

enum EepromFormControl : int {
  // Captions 4000-4014 beside the system values 4015-4029.
  SerialNumberCaption = 4000,
  // The fifteen values run in the order of systemRecordTexts, so its entry n belongs to 4015 + n:
  // entry 9, the latitude, is 4024. Reordering one side means reordering the other.
  SerialNumberValue = 4015,
  FirmwareValue = 4016,
  SpecialModeValue = 4017,
  CorrectionsValue = 4018,
  RunTimeValue = 4019,
  PowerUpCyclesValue = 4020,
  BiasMeasurementsValue = 4021,
  FactoryBiasValue = 4022,
  UserBiasValue = 4023,
  LatitudeValue = 4024,
  SlavingRateValue = 4025,
  StoredUhmOffsetValue = 4026,
  StoredNsgOffsetValue = 4027,
  StoredPitchOffsetValue = 4028,
  StoredRollOffsetValue = 4029,
  BiasRecordList = 4030,
  PowerUpRecordList = 4031,
  BiasRecordFrame = 4032,
  PowerUpRecordFrame = 4033,
  SystemFrame = 4034,
  EepromCloseButton = 4035,
  RefreshSystemButton = 4036,
  RefreshBiasButton = 4037,
  RefreshPowerUpButton = 4038,
};

// Seven notes are as many as noteNumber can label, as it gives "7." for every index from 6 up.
enum MeasureBiasFormControl : int {
  MeasureNoteFirst = 3600,  // notes 3600-3606
  MeasureNotesTitle = 3607,
  MeasureNoteNumberFirst = 3608,  // 3608-3614
  StartMeasurementButton = 3615,
  StopMeasurementButton = 3616,
  MeasureCloseButton = 3617,
};

// The gradients have six captions and six values in two runs ten apart, so the third pair is 6203
// and 6213.
enum BiasDataFormControl : int {
  ElapsedCaption = 6200,
  GradientCaptionFirst = 6201,  // 6201-6206
  StatusCaption = 6207,
  AverageCaption = 6208,
  MeasurementStatusValue = 6209,
  ElapsedValue = 6210,
  GradientValueFirst = 6211,  // 6211-6216
  AverageBiasValue = 6217,
  BiasDataCloseButton = 6218,
  MovementValue = 6219,
  MovementCaption = 6220,
};

// The ids follow neither the layout nor the device, and 6011 to 6018 are skipped. The form's table
// places the controls by name.
enum FactoryFormControl : int {
  UrtSerialToSendLabel = 6000,
  UrtSerialUpDown = 6001,
  UrtSerialCaption = 6002,
  SendUrtSerialButton = 6003,
  FactoryCloseButton = 6004,
  UrtSerialFrame = 6005,
  ClearPowerUpButton = 6006,
  PowerUpCaption = 6007,
  BiasRecordsCaption = 6008,
  ClearBiasRecordsButton = 6009,
  UrtClearingFrame = 6010,
  UrtOffsetsCaption = 6019,
  ClearUrtOffsetsButton = 6020,
  UbxSerialCaption = 6021,
  UbxSerialToSendLabel = 6022,
  UbxSerialUpDown = 6023,
  SendUbxSerialButton = 6024,
  HoursRunCaption = 6025,
  ClearHoursRunButton = 6026,
  ClearUbxOffsetsButton = 6027,
  UbxOffsetsCaption = 6028,
  UbxSerialFrame = 6029,
  UbxClearingFrame = 6030,
};

}  // namespace uhm
