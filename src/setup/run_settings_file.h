// The settings of the run given as text (Configs/gateway.cfg and the command line's keys),
// laid over the settings file's record once it is loaded.
#pragma once

#include "core/app.h"

namespace uhm {

inline constexpr const char* kRunSettingsFileName = "gateway.cfg";

// Reads Configs/gateway.cfg (written with its commented example when missing), puts the
// command line's keys over the file's and both over the record, and says in the status list
// each line it cannot use and each value that stands over the settings file's.
void loadRunSettings(App& app);

}  // namespace uhm
