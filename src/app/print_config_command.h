// uhmnav --print-config: the settings a run would use and where each comes from, and what
// each of its outputs would do, read from the files without writing any and without starting
// anything, so a technician can check a unit before it runs.
#pragma once

#include <cstdio>
#include <string>

#include "core/app.h"

namespace uhm {

// 0 when every line of the files could be used, 1 when one could not.
int printConfigCommand(App& app, std::FILE* out);

}  // namespace uhm
