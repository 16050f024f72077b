// The uMK magnetic calibration.
#pragma once

#include "core/app.h"

namespace uhm {

inline constexpr int kMagCalStatusText = 6307;

// "Calib. uMK" on the System Setup form.
void openMagCalibration(App& app);

// Once a second: counts the status message down and puts the idle text back when it expires.
void advanceMagCalStatus(App& app);

}  // namespace uhm

namespace uhm {

// A 0x87 table report: the table, then its curve.
void umkCalTableUpdate(App& app);
void umkCalPlotUpdate(App& app);
// A 0x86 progress report.
void umkCalStatusUpdate(App& app);

}  // namespace uhm
