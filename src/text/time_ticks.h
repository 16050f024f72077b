// Where a time axis puts its ticks: on whole steps of the wall clock it is labelled in (every
// 1, 2, 5, 10, 15 or 30 seconds, minutes, whole hours or days), never more than the axis has
// room for, so that no two labels read the same and none falls on an odd second.
#pragma once

#include <vector>

namespace uhm {

struct TimeTicks {
  std::vector<double> ms;  // milliseconds since 1970 UTC, in order, within the span
  double stepMs = 0;
};

// The ticks within [fromMs, toMs] of a clock `offsetMs` ahead of UTC (a zone's offset), at the
// least step that gives no more than `mostTicks` of them (two at the least).
TimeTicks timeAxisTicks(double fromMs, double toMs, double offsetMs, int mostTicks);

}  // namespace uhm
