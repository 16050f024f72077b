// Which heading the panel shows: the heading-source buttons, the status-row texts, the heading
// state that colours the digits and raises the flags, and the slaving button's caption.
#pragma once

#include <cstdint>

#include "core/app.h"

namespace uhm {

enum HeadingState : std::int32_t {
  kNoHeading = 0,
  kMagneticHeading = 1,
  kRelativeHeading = 2,
  kFreeGyro = 3,
  kSlavedGyro = 4,
  kNsgHeading = 5,
};

void updateMainDisplay(App& app);
// The packet counter label: good frames and frames that failed their CRC since start.
void showPacketCounts(App& app);

}  // namespace uhm
