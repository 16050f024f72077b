// The System Setup form.
#pragma once

#include "core/app.h"

namespace uhm {

void refreshSetupForm(App& app);

}  // namespace uhm
