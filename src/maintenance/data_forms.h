// The detailed data forms of the uHM, uRT, uMK and uBX.
#pragma once

#include "core/app.h"

namespace uhm {

// Writes the last decoded frame's fields into the open data forms.
void updateDataForms(App& app);

}  // namespace uhm
