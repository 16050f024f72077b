// The uBX data form's part of the update after each sensor frame.
#pragma once

#include "core/app.h"

namespace uhm {

void writeUbxDataForm(App& app);

}  // namespace uhm
