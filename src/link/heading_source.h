// Which heading the panel shows, decided from what the link has learnt: the heading state (it
// colours the digits and raises the flags), the status rows of the devices, and which
// heading-source button to light. A rule over the state, beside the decoder; the display draws
// the button it returns.
#pragma once

#include <optional>

#include "core/nav_state.h"

namespace uhm {

// Buttons 1-4 come in a plain set and a compass-unit set; button 5 is the NSG's.
enum class HeadingButtons { Plain, CompassUnit };

struct HeadingSourceShown {
  int litButton = 0;  // 1-5; 0: none lit
  HeadingButtons buttons = HeadingButtons::Plain;
  bool buttonsKept = false;  // the buttons stay as they are
  // Whether the flags and the slaving caption follow the new state (a gyro's heading).
  bool gyroFollowUp = false;
};

// Sets the heading state, the status rows and (from a gyro's status byte) whether the magnetic
// heading is valid. Nothing at all for a uBX whose mode is not reported yet.
std::optional<HeadingSourceShown> decideHeadingSource(NavState& state);

}  // namespace uhm
