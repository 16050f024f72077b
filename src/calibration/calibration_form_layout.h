// Where the canvases and labels of the two calibration forms sit, with the captions their
// background pictures carry (shared with the picture generator).
#pragma once

#include <span>

#include "forms/control_table.h"

namespace uhm {

inline constexpr int kHeadingCalFormWidth = 627;
inline constexpr int kHeadingCalFormHeight = 559;
inline constexpr int kMagCalFormWidth = 460;
inline constexpr int kMagCalFormHeight = 650;

std::span<const ControlSpec> headingCalibrationFormFields();
std::span<const ControlSpec> magneticCalibrationFormFields();

}  // namespace uhm
