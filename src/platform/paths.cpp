#include "platform/paths.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

namespace uhm {
namespace fs = std::filesystem;

Paths Paths::under(const fs::path& programFolder, const fs::path& binaryFolder) {
  return {programFolder, programFolder / "Configs", programFolder / "LogData",
          programFolder / "History", binaryFolder};
}

bool isWritableFolder(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return false;
  const fs::path probe = folder / (".uhmnav-write-probe-" + std::to_string(::getpid()));
  {
    std::ofstream file(probe, std::ios::binary);
    if (!file) return false;
  }
  fs::remove(probe, error);
  return true;
}

namespace {

// Creates the folder when missing and checks that it can be written.
std::string prepareFolder(const fs::path& folder) {
  std::error_code error;
  if (!fs::exists(folder, error)) {
    fs::create_directories(folder, error);
    if (error) return "cannot be created (" + error.message() + ")";
  }
  if (!fs::is_directory(folder, error)) return "is not a folder";
  if (!isWritableFolder(folder)) return "is not writable";
  return {};
}

}  // namespace

FolderChoice chooseProgramFolder(const std::optional<fs::path>& home,
                                 const fs::path& programFileFolder, const fs::path& userDataFolder,
                                 bool mayUseProgramFileFolder) {
  if (home) {
    if (home->empty()) return {std::nullopt, "the folder given with --home is empty"};
    const std::string problem = prepareFolder(*home);
    if (!problem.empty()) {
      return {std::nullopt, "the folder given with --home, " + home->string() + ", " + problem};
    }
    return {*home, {}};
  }
  if (mayUseProgramFileFolder && isWritableFolder(programFileFolder)) {
    return {programFileFolder, {}};
  }
  const std::string problem = prepareFolder(userDataFolder);
  if (!problem.empty()) {
    const std::string why =
        mayUseProgramFileFolder
            ? "the program folder " + programFileFolder.string() + " is not writable and "
            : "as root, the program folder is not used, and ";
    return {std::nullopt, why + "the user data folder " + userDataFolder.string() + " " + problem +
                              " (--home DIR names another)"};
  }
  return {userDataFolder, {}};
}

}  // namespace uhm
