// The named states the state record holds. Their numbers are the ones the system has always
// used (the golden replays and the trace print them), so they are fixed here.
#pragma once

#include <cstdint>
#include <string_view>

namespace uhm {

// The lamps' colours, numbered as the held lamp pictures are.
enum class LampColour : std::int32_t { Red = 0, Green = 1, Yellow = 2, Grey = 3 };

// The sensor link.
enum class LinkState : std::int32_t {
  NeverOpened = -2,
  OpenFailed = -1,
  Closed = 0,   // closed, or being reopened
  Waiting = 1,  // open, no good packet yet
  Lost = 2,     // packets stopped: reacquiring
  Flowing = 3,  // good packets flowing
};

// The device on the sensor port, learnt from its packets.
enum class DataSource : std::int32_t {
  None = 0,
  Uhm = 1,
  Urt = 2,
  Umk = 3,
  UbxFirstBoard = 4,
  UbxSecondBoard = 5,
};

// "uHM", "uRT", "uMK" or "uBX" (either board); empty for none yet.
constexpr std::string_view dataSourceName(DataSource source) {
  switch (source) {
    case DataSource::Uhm:
      return "uHM";
    case DataSource::Urt:
      return "uRT";
    case DataSource::Umk:
      return "uMK";
    case DataSource::UbxFirstBoard:
    case DataSource::UbxSecondBoard:
      return "uBX";
    case DataSource::None:
      break;
  }
  return {};
}

constexpr bool isUbx(DataSource source) {
  return source == DataSource::UbxFirstBoard || source == DataSource::UbxSecondBoard;
}

// Which heading the panel shows.
// The values a sensor gives besides its heading (bits of NavState::givenValues).
enum GivenValue : std::uint8_t {
  GivenAttitude = 1,  // pitch and roll
  GivenHeave = 2,
  GivenTemperature = 4,
};

enum class HeadingState : std::int32_t {
  None = 0,
  Magnetic = 1,
  Relative = 2,
  FreeGyro = 3,
  SlavedGyro = 4,
  Nsg = 5,
};

// The state as the network outputs name it: "magnetic", "relative", "freeGyro", "slavedGyro",
// "nsg"; empty for none.
constexpr std::string_view headingStateName(HeadingState state) {
  switch (state) {
    case HeadingState::Magnetic:
      return "magnetic";
    case HeadingState::Relative:
      return "relative";
    case HeadingState::FreeGyro:
      return "freeGyro";
    case HeadingState::SlavedGyro:
      return "slavedGyro";
    case HeadingState::Nsg:
      return "nsg";
    case HeadingState::None:
      break;
  }
  return {};
}

// Each alarm: quiet, accepted by the user, or new (announced and blinking).
enum class AlarmState : std::int32_t { None = 0, Accepted = 1, New = 2 };

// The output port.
enum class PortState : std::int32_t { OpenFailed = -1, Closed = 0, Open = 1 };

// The sensor data form that is open.
enum class DataForm : std::int32_t { None = 0, Uhm = 1, Urt = 2, Umk = 3 };

// The sensor a uBX's primary mode wires to it, as its data form: the uHM (modes 0 and 4), the
// uRT (1 and 5) or the uMK (2 and 6); none for the NSG alone (3) and a mode not reported yet.
constexpr DataForm sensorFormBehindUbx(std::int32_t mode) {
  switch (mode) {
    case 0:
    case 4:
      return DataForm::Uhm;
    case 1:
    case 5:
      return DataForm::Urt;
    case 2:
    case 6:
      return DataForm::Umk;
    default:
      return DataForm::None;
  }
}

// A device's data as its packets report it.
enum class Validity : std::int32_t { Absent = -1, NotValid = 0, Valid = 1 };

}  // namespace uhm
