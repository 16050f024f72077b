#include "calibration/calibration_form_layout.h"

#include <array>

namespace uhm {
namespace {

using K = FieldKind;
using S = CaptionSide;

// Positions in pixels (the forms give them in character cells of 8 × 16 pixels).
constexpr std::array kHeadingCalFields = {
    FieldLayout{8308, 59, 64, 362, 253, K::Picture, "Look-up Tables (PC, uHM RAM, uHM Flash)",
                S::Above},
    FieldLayout{8309, 59, 379, 362, 101, K::Picture, "Calibration progress: samples per bin",
                S::Above},
    FieldLayout{8311, 459, 94, 125, 14, K::Box, "uHM Flash LUT", S::Above},
    FieldLayout{8312, 460, 168, 125, 14, K::Box, "uHM RAM LUT", S::Above},
    FieldLayout{8313, 460, 242, 125, 14, K::Box, "PC LUT Buffer", S::Above},
    FieldLayout{8314, 87, 352, 39, 13, K::Box, "uHM Heading", S::Left},
    FieldLayout{8315, 350, 352, 39, 13, K::Box, "Reference", S::Left},
};

constexpr std::array kMagCalFields = {
    FieldLayout{6306, 63, 64, 362, 253, K::Picture, "uMK Look-up Table", S::Above},
    FieldLayout{6308, 63, 386, 362, 101, K::Picture, "Calibration progress: readings per heading",
                S::Above},
};

}  // namespace

std::span<const FieldLayout> headingCalibrationFormFields() {
  return kHeadingCalFields;
}
std::span<const FieldLayout> magneticCalibrationFormFields() {
  return kMagCalFields;
}

}  // namespace uhm
