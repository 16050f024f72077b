// The folders the program works in. The program folder holds Configs/, LogData/, History/ and the
// optional logo; the image library is always looked for beside the program file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace uhm {

struct Paths {
  std::filesystem::path programFolder;   // Configs/, LogData/, clientlogo.bmp
  std::filesystem::path settingsFolder;  // programFolder / "Configs"
  std::filesystem::path logFolder;       // programFolder / "LogData"
  std::filesystem::path historyFolder;   // programFolder / "History": the service history
  std::filesystem::path binaryFolder;    // the program file and the image library

  std::filesystem::path serviceHistoryFile() const { return historyFolder / "service.sqlite"; }

  static Paths under(const std::filesystem::path& programFolder,
                     const std::filesystem::path& binaryFolder);
};

struct FolderChoice {
  std::optional<std::filesystem::path> folder;
  std::string error;  // why no folder could be used, for the user
};

// The folder named by --home (created when missing) when given; otherwise the program file's
// folder when it may be used (not for root, who can write into an installed program's folder)
// and is writable, otherwise the per-user data folder (created when missing).
FolderChoice chooseProgramFolder(const std::optional<std::filesystem::path>& home,
                                 const std::filesystem::path& programFileFolder,
                                 const std::filesystem::path& userDataFolder,
                                 bool mayUseProgramFileFolder = true);

// True when a file can be created in the folder (a real probe: permission bits do not tell
// the whole story for root or a read-only mount).
bool isWritableFolder(const std::filesystem::path& folder);

}  // namespace uhm
