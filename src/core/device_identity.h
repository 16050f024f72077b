// Which device is on the sensor port, as the outputs and the service history name it: its type
// and, once it has reported it, its serial number.
#pragma once

#include <cstdint>
#include <optional>

#include "core/nav_state.h"

namespace uhm {

// The serial number of the device in hand; nothing until it has reported one. A uHM names
// itself in its identity page (-1 until then), a uRT or uMK in its first data page (0 until
// then); the uBX's own number is not in its frames.
inline std::optional<std::int32_t> deviceSerialNumber(const NavState& s) {
  switch (s.dataSource) {
    case DataSource::Uhm:
      if (s.uhmSerialNumber >= 0) return s.uhmSerialNumber;
      break;
    case DataSource::Urt:
    case DataSource::Umk:
      if (s.urtSerialNumber > 0) return s.urtSerialNumber;
      break;
    case DataSource::UbxFirstBoard:
    case DataSource::UbxSecondBoard:
    case DataSource::None:
      break;
  }
  return std::nullopt;
}

// The unit whose record pages a uBX passes on, where its primary mode wires one to it: the uRT
// (modes 1 and 5) or the uMK (2 and 6). Its latitude, biases, slaving and serial number are
// that unit's, not the uBX's. None for any other mode or device.
inline std::optional<DataSource> unitBehindUbx(const NavState& s) {
  if (!isUbx(s.dataSource)) return std::nullopt;
  switch (sensorFormBehindUbx(s.ubxHeadingMode)) {
    case DataForm::Urt:
      return DataSource::Urt;
    case DataForm::Umk:
      return DataSource::Umk;
    case DataForm::Uhm:
    case DataForm::None:
      break;
  }
  return std::nullopt;
}

}  // namespace uhm
