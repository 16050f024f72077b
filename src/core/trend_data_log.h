// A data log's records as trends, for a plot of the log: its pitch, roll and heave, and one of
// its headings, at the records' times. A log has no rate of turn, temperature or link health.
#pragma once

#include <memory>

#include "core/trend_history.h"
#include "formats/data_log.h"

namespace uhm {

// The heading is the first of the uRT, uHM and NSG columns that holds a value (the gyro's is
// the steady one where there is a gyro). Times are the records' (DataLogRecord::ms).
std::unique_ptr<TrendHistory> dataLogTrends(const DataLog& log);

}  // namespace uhm
