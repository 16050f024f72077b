// The correction table built from a heading calibration: per reference bin the average uHM
// heading, smoothed, sorted, and for each whole uHM heading the correction of the nearest
// reference bin.
#pragma once

#include <functional>
#include <string_view>

#include "protocol/lut_table.h"
#include "text/date_time.h"

namespace uhm {

using TraceLine = std::function<void(std::string_view)>;

// Builds the table of a completed acquisition (every bin holds at least one sample), stamped
// with `when`; the diagnostic lines go to `trace`.
LutTable buildLookupTable(const CalibrationAcquisition& acquisition, const LocalDateTime& when,
                          const TraceLine& trace);

}  // namespace uhm
