#include "core/config_files.h"

namespace uhm {

UserFile readConfigFile(const App& app, std::string_view name, std::string_view example) {
  const std::filesystem::path path = app.paths.settingsFolder / name;
  return app.run.onlyLooking ? readUserFile(path) : readOrWriteExample(path, example);
}

}  // namespace uhm
