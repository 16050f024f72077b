// Recording the sensor port for this run (--record FILE): started once the sensor port is open,
// told of the data source as the program learns it, stopped at shutdown or by a failed write
// (a full disk), which the status list reports and which never stops the program.
#pragma once

#include "core/app.h"

namespace uhm {

void startRecording(App& app);
// Writes the bytes read since the last call; reports a recording that had to stop.
void flushRecording(App& app);
void recordDataSource(App& app);
void stopRecording(App& app);

}  // namespace uhm
