// The uMK magnetic calibration.
#pragma once

#include "core/app.h"

namespace uhm {

inline constexpr int kMagCalStatusText = 6307;

// Once a second: counts the status message down and puts the idle text back when it expires.
void advanceMagCalStatus(App& app);

}  // namespace uhm
