// The uMK magnetic calibration: the device calibrates itself; the form starts and stops it,
// follows its progress heading by heading and shows the table it made.
#pragma once

#include <span>

#include "core/app.h"

namespace uhm {

// The form of "Calib. uMK" on the System Setup form.
void designMagCalibrationForm(App& app);
void magCalibrationFormEvent(App& app, int controlId, EventKind event, int value);
// Each display tick while the form is open: in another display palette its progress and its
// table are drawn again as they stand.
void refreshMagCalibrationForm(App& app);

// Once a second: counts the status message down and puts the idle text back when it expires.
void advanceMagCalStatus(App& app);

// A 0x87 table report: the device's table drawn as a curve.
void umkCalPlotUpdate(App& app);
// A 0x86 progress report.
void umkCalStatusUpdate(App& app);

// A table entry as the device sends it: 0..127 as they are, 128 for 0, 129..255 for -127..-1.
constexpr int magTableEntry(std::uint8_t byte) {
  if (byte == 128) return 0;
  return byte > 128 ? byte - 256 : byte;
}

// Percentage of the calibration done: all readings of all headings against 50 for each.
double magCalPercentDone(const MagCalProgress& progress);

}  // namespace uhm
