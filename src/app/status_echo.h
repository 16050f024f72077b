// A headless run says what it does on standard output: the status log's lines as they come.
#pragma once

#include "core/app.h"

namespace uhm {

// Writes the lines written since the last call to app.statusEcho (nothing without one).
void echoNewStatusLines(App& app);

}  // namespace uhm
