// The command numbers of the link: what the program sends and what a device (the simulator
// too) answers. The byte after the message type of a command frame.
#pragma once

#include <cstdint>

namespace uhm {

enum class Command : std::int32_t {
  ResetUhm = 0,
  RequestStandardPackets = 1,
  RequestExtendedPackets = 2,
  CaptureBias = 3,
  SetOutputRate = 4,  // byte: the rate in Hz
  Reserved5 = 5,
  Reserved6 = 6,
  PrecessClockwise = 7,         // byte: the hold count
  PrecessCounterClockwise = 8,  // byte: the hold count
  Reserved9 = 9,
  SlavingOff = 10,
  SlavingOn = 11,
  ResetUrt = 12,
  Reserved13 = 13,
  Reserved14 = 14,
  UseUhmHeading = 15,
  UseUrtHeading = 16,
  SetUrtHeadingToUhm = 17,
  Reserved18 = 18,
  SetNsgHeadingOffset = 19,  // word: tenths of a degree
  SetUhmHeadingOffset = 20,  // word: tenths of a degree
  Reserved21 = 21,
  Reserved22 = 22,
  RequestEepromSystem = 23,
  RequestEepromBias = 24,
  RequestEepromPowerUp = 25,
  SetLatitude = 26,     // word: tenths of a degree
  SetFactoryBias = 27,  // word: hundredths of °/hr
  SetUserBias = 28,     // word: hundredths of °/hr
  StartBiasMeasurement = 29,
  StopBiasMeasurement = 30,
  SelectBiasCorrection = 31,  // word: 0 none, 1 factory, 2 user
  SetUrtSerialNumber = 32,    // word
  SetSlavingRate = 33,        // word: tenths of °/hr
  CalibrationMode = 48,       // byte: 1 start, 0 stop
  ReadRamLut = 49,
  ReadFlashLut = 50,
  CopyRamLutToFlash = 51,
  EraseFlashLut = 52,
  EraseRamLut = 53,
  SetUbxSerialNumber = 96,  // word
  ClearUbxHoursRun = 97,
  ClearUbxOffsets = 98,
  ZeroAutoheadTurns = 99,
  ClearPowerUpRecords = 128,
  ClearBiasRecords = 129,
  ClearUrtOffsets = 130,
  StartMagCalibration = 131,
  StopMagCalibration = 132,
  RequestMagCalTable = 133,
  SaveMagCalTable = 134,
  EraseMagCalTable = 135,
};

}  // namespace uhm
