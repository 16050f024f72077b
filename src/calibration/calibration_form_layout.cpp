/*
 * Holds two fixed tables of control rows, one for each calibration form, and hands them out as
 * read-only spans. Small constexpr helpers build the rows by nesting calls: the inner call makes
 * the bare control, the outer ones add its frame and caption or its font and colours. A size or
 * style shared by several rows is therefore changed in one helper. Nothing here creates a window
 * or keeps state.
 */
#include "calibration/calibration_form_layout.h"

#include <array>

#include "calibration/calibration_form_controls.h"
#include "formats/calibration_preferences.h"

namespace uhm {
namespace {

using S = CaptionSide;
using form::drawnWith;
using form::pixels;

// The rectangle is the canvas itself in pixels, not its frame. The heading form's progress bars
// stand on row 100 of their canvas, so its height of 101 is the least that still shows their base.
constexpr ControlSpec plot(int id, int left, int top, int width, int height,
                           std::string_view caption) {
  return drawnWith(ArtFrame::Panel, caption, S::Above,
                   form::canvas(id, pixels(left, top, width, height)));
}
constexpr ControlSpec box(int id, int left, int top, int width, int height,
                          std::string_view caption, S side) {
  return drawnWith(ArtFrame::Box, caption, side, form::label(id, pixels(left, top, width, height)));
}

// Only the row varies, which keeps these buttons in one column. Column 55.375 is pixel 443 and a
// height of 1.625 is 26 pixels; rows 1.8125 apart are 29 pixels, leaving a gap of 3.
constexpr ControlSpec calButton(int id, double row, std::string_view caption) {
  return form::button(id, form::cells(55.375, row, 19.875, 1.625), caption);
}
// A value label in font 30 on black with its first text.
constexpr ControlSpec valueLabel(ControlSpec row, int foreground, std::string_view text) {
  // The row came in by value, so the text is set on a copy.
  row.text = text;
  return form::withFont(30, form::coloured(foreground, 0, row));
}

// Positions in pixels (the forms give them in character cells of 8 × 16 pixels).
constexpr std::array kHeadingCalFields = {
    plot(8308, 59, 64, 362, 253, "Look-up Tables (PC, uHM RAM, uHM Flash)"),
    plot(8309, 59, 379, 362, 101, "Calibration progress: samples per bin"),
    valueLabel(box(8311, 459, 94, 125, 14, "uHM Flash LUT", S::Above), 10, "Unknown"),
    valueLabel(box(8312, 460, 168, 125, 14, "uHM RAM LUT", S::Above), 11, "Unknown"),
    valueLabel(box(8313, 460, 242, 125, 14, "PC LUT Buffer", S::Above), 13, "Unknown"),
    valueLabel(box(8314, 87, 352, 39, 13, "uHM Heading", S::Left), 15, "???"),
    valueLabel(box(8315, 350, 352, 39, 13, "Reference", S::Left), 15, "???"),
    valueLabel(box(8319, 236, 352, 39, 13, "Turn deg/s", S::Left), 15, "???"),
    calButton(8300, 17.5, "Start Calibration"),
    calButton(8301, 19.3125, "Build Look-up Table"),
    calButton(8320, 21.125, "Verify Look-up Table"),
    calButton(8316, 22.9375, "Look-up Table Management"),
    calButton(8318, 24.75, "Deviation Card..."),
    calButton(8317, 26.5625, "Look-up Table File Utilities"),
    form::coloured(
        15, kDefaultColour,
        form::label(8322, form::cells(55.375, 28.5, 12.5, 1.125), "Reference latency ms")),
    form::upDown(8321, form::cells(68.125, 28.375, 7.125, 1.375), kLeastReferenceLatencyMs,
                 kMostReferenceLatencyMs),
    calButton(8307, 30.1875, "Close Window"),
    form::withFont(10, form::coloured(14, 8,
                                      form::label(8310, form::cells(18.75, 33.25, 55.125, 0.8125),
                                                  "Waiting for User Command"))),
};

// Columns 3.875 and 20.875 start at pixels 31 and 167, and the width is 125 pixels, so 11 pixels
// are left between neighbours.
constexpr ControlSpec magCalButton(int id, double column, double row, std::string_view caption) {
  return form::button(id, form::cells(column, row, 15.625, 1.625), caption);
}

// The ids here come from MagCalControl. The heading table writes its ids as numbers, which must
// stay equal to HeadingCalControl, because the drawing and status code reaches the controls
// through those names.
constexpr std::array kMagCalFields = {
    plot(MagTableCanvas, 63, 64, 362, 253, "uMK Look-up Table"),
    plot(MagProgressCanvas, 63, 386, 362, 101, "Calibration progress: readings per heading"),
    magCalButton(StartMagCalButton, 3.875, 33.625, "Start Calibration"),
    magCalButton(StopMagCalButton, 20.875, 33.625, "Stop Calibration"),
    magCalButton(RequestMagTableButton, 37.75, 33.625, "Request Look-Up Table"),
    magCalButton(EraseMagTableButton, 3.875, 36, "Erase Look-Up table"),
    magCalButton(SaveMagTableButton, 20.875, 36, "Save Look-Up table"),
    magCalButton(MagCalCloseButton, 37.75, 36, "Close Window"),
    // In the kit's own font: the progress line is long and the label is narrow.
    form::coloured(14, 8,
                   form::label(MagCalStatusLabel, form::cells(18.875, 38.9375, 34.5, 0.8125),
                               "Waiting for User Command")),
};

}  // namespace

// The array has static storage, so the span stays valid for the whole run.
std::span<const ControlSpec> headingCalibrationFormFields() {
  return kHeadingCalFields;
}
std::span<const ControlSpec> magneticCalibrationFormFields() {
  return kMagCalFields;
}

}  // namespace uhm
