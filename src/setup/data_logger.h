// Data logging to a text file at the chosen rate.
#pragma once

#include "core/app.h"

namespace uhm {

void writeLogRecord(App& app);
// Writes the footer and closes the log file.
void stopLogging(App& app);

}  // namespace uhm
