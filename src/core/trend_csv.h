// The trends of a span as a table: one row per time any series has a point, one column per
// series in its unit, the time in UTC and in seconds from the first row. Empty cells where a
// series has no point at that time (the link's health is counted once a second, the values at
// every frame).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/trend_history.h"

namespace uhm {

// `epochOffsetMs` turns a ring's time into milliseconds since 1970 UTC. The heading is written
// as the sensor gives it (0 up to 360).
std::string trendCsv(const TrendHistory& trends, std::int64_t fromMs, std::int64_t toMs,
                     std::int64_t epochOffsetMs);

// The same handed on a few hundred rows at a time, for a table of days (gigabytes) that is
// never held whole; stops, false, when `write` returns false.
bool writeTrendCsv(const TrendHistory& trends, std::int64_t fromMs, std::int64_t toMs,
                   std::int64_t epochOffsetMs, const std::function<bool(std::string_view)>& write);

// The table put in place of the file as a whole, written as it is made (never held whole);
// false with the reason in errno, the file then as it was.
bool writeTrendCsvFile(const std::filesystem::path& path, const TrendHistory& trends,
                       std::int64_t fromMs, std::int64_t toMs, std::int64_t epochOffsetMs);

}  // namespace uhm
