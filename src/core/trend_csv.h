// The trends of a span as a table: one row per time any series has a point, one column per
// series in its unit, the time in UTC and in seconds from the first row. Empty cells where a
// series has no point at that time (the link's health is counted once a second, the values at
// every frame).
#pragma once

#include <cstdint>
#include <string>

#include "core/trend_history.h"

namespace uhm {

// `epochOffsetMs` turns a ring's time into milliseconds since 1970 UTC. The heading is written
// as the sensor gives it (0 up to 360).
std::string trendCsv(const TrendHistory& trends, std::int64_t fromMs, std::int64_t toMs,
                     std::int64_t epochOffsetMs);

}  // namespace uhm
