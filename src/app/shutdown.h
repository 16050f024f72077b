// The orderly end of the program, behind the main window's "Exit".
#pragma once

#include "core/app.h"

namespace uhm {

void shutdown(App& app);

}  // namespace uhm
