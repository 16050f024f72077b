// The control tables of the data forms: value boxes, lamps and pictures with the captions
// that the forms' background pictures carry beside them. The forms and the picture generator
// both read these tables, so captions and controls line up.
#pragma once

#include <span>

#include "forms/control_table.h"

namespace uhm {

inline constexpr int kUhmDataFormWidth = 338;
inline constexpr int kUhmDataFormHeight = 483;
inline constexpr int kUrtDataFormWidth = 669;
inline constexpr int kUrtDataFormHeight = 520;
inline constexpr int kUmkDataFormWidth = 669;
inline constexpr int kUmkDataFormHeight = 465;
inline constexpr int kUbxDataFormWidth = 338;
inline constexpr int kUbxDataFormHeight = 521;
inline constexpr int kUbxModesFormWidth = 338;
inline constexpr int kUbxModesFormHeight = 467;

std::span<const ControlSpec> uhmDataFormFields();
std::span<const ControlSpec> urtDataFormFields();
std::span<const ControlSpec> umkDataFormFields();
std::span<const ControlSpec> ubxDataFormFields();
std::span<const ControlSpec> ubxModesFormFields();

}  // namespace uhm
