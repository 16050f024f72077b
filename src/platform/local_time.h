// This machine's time zone, both ways: a file's times shown as the wall clock showed them
// where it was made, and a log's local date placed on the universal time line.
#pragma once

#include <cstdint>

#include "text/date_time.h"

namespace uhm {

// Milliseconds since 1970 UTC as the local wall clock read them.
LocalDateTime localDateTimeAt(std::int64_t utcMilliseconds);

// Local midnight at the start of `date`, in milliseconds since 1970 UTC.
std::int64_t localMidnightMs(const LocalDate& date);

}  // namespace uhm
