// Heading-source buttons, status rows, heading state and the slaving caption.
#pragma once

#include "core/app.h"

namespace uhm {

void updateMainDisplay(App& app);

}  // namespace uhm
