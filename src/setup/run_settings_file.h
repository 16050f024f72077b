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

// The record as the settings file is to get it: a field a key of the run stands over keeps the
// file's own value, unless it was changed in the run since (in the window: the change is the
// user's, and the key stands over that field no longer).
NavSettings settingsToStore(App& app);

}  // namespace uhm
