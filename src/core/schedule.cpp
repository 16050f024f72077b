/*
 * Turns a rate choice into a count of 46 ms ticks by a bounds-checked table lookup, so index 3
 * gives every fifth tick.
 */
#include "core/schedule.h"

#include <array>
#include <cstddef>

namespace uhm {

std::int32_t tickDivider(std::int32_t rateIndex, std::int32_t current) {
  // 20, 10, 5, 4, 2 and 1 Hz of the 46 ms tick.
  constexpr std::array<std::int32_t, 6> kRateDividers = {1, 2, 4, 5, 10, 20};
  if (rateIndex < 0 || rateIndex >= static_cast<std::int32_t>(kRateDividers.size())) {
    return current;
  }
  return kRateDividers[static_cast<std::size_t>(rateIndex)];
}

}  // namespace uhm
