// The program's forms, one row each, and the order the display tick refreshes them in: the
// registry the program's start installs in App.
#pragma once

#include "core/form_entry.h"

namespace uhm {

FormRegistry programForms();

}  // namespace uhm
