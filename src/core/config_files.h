// The text files of Configs/ as their loaders read them.
#pragma once

#include <string_view>

#include "core/app.h"
#include "platform/files.h"

namespace uhm {

// The file `name` of the settings folder: written with its commented example when missing,
// unless the run only looks (--print-config), which writes nothing.
UserFile readConfigFile(const App& app, std::string_view name, std::string_view example);

}  // namespace uhm
