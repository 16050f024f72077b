#include "calibration/calibration_form_layout.h"

#include <array>

namespace uhm {
namespace {

using S = CaptionSide;
using form::drawnWith;
using form::pixels;

constexpr ControlSpec plot(int id, int left, int top, int width, int height,
                           std::string_view caption) {
  return drawnWith(ArtFrame::Panel, caption, S::Above,
                   form::canvas(id, pixels(left, top, width, height)));
}
constexpr ControlSpec box(int id, int left, int top, int width, int height,
                          std::string_view caption, S side) {
  return drawnWith(ArtFrame::Box, caption, side, form::label(id, pixels(left, top, width, height)));
}

// Positions in pixels (the forms give them in character cells of 8 × 16 pixels).
constexpr std::array kHeadingCalFields = {
    plot(8308, 59, 64, 362, 253, "Look-up Tables (PC, uHM RAM, uHM Flash)"),
    plot(8309, 59, 379, 362, 101, "Calibration progress: samples per bin"),
    box(8311, 459, 94, 125, 14, "uHM Flash LUT", S::Above),
    box(8312, 460, 168, 125, 14, "uHM RAM LUT", S::Above),
    box(8313, 460, 242, 125, 14, "PC LUT Buffer", S::Above),
    box(8314, 87, 352, 39, 13, "uHM Heading", S::Left),
    box(8315, 350, 352, 39, 13, "Reference", S::Left),
};

constexpr std::array kMagCalFields = {
    plot(6306, 63, 64, 362, 253, "uMK Look-up Table"),
    plot(6308, 63, 386, 362, 101, "Calibration progress: readings per heading"),
};

}  // namespace

std::span<const ControlSpec> headingCalibrationFormFields() {
  return kHeadingCalFields;
}
std::span<const ControlSpec> magneticCalibrationFormFields() {
  return kMagCalFields;
}

}  // namespace uhm
