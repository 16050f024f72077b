// The correction table built from the program's heading calibration (the build itself is
// deviation/lut_table_build.h).
#pragma once

#include "core/app.h"
#include "deviation/lut_table_build.h"

namespace uhm {

// "Build Look-up Table": the acquisition into the PC buffer, the trace to the debug output.
void buildLookupTable(App& app);

// True while `table` is the one the last Build made (not one loaded, imported or read since).
bool isBuiltTable(const NavState& s, const LutTable& table);

}  // namespace uhm
