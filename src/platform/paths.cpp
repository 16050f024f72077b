#include "platform/paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace uhm {
namespace fs = std::filesystem;

Paths Paths::under(const fs::path& programFolder, const fs::path& binaryFolder) {
  // Only joins paths: nothing is created or checked on disk here.
  return {programFolder, programFolder / "Configs", programFolder / "LogData",
          programFolder / "History", binaryFolder};
}

bool isWritableFolder(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return false;
  // A name of its own, made exclusively: whatever is planted in the folder under a name we
  // could guess is neither followed nor truncated.
  std::string probe = (folder / ".uhmnav-write-probe-XXXXXX").string();
  const int file = ::mkostemp(probe.data(), O_CLOEXEC);
  if (file < 0) return false;
  ::close(file);
  ::unlink(probe.c_str());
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
