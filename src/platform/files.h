// Files written so that nothing is lost: every byte handed to the system or a failure said,
// and a whole file replaced either completely or not at all.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace uhm {

// Called once at the start, before any other thread: the files the program makes never give
// its group or others write access, whatever umask it was started with (a umask of 000 would
// make the files that decide where data and credentials go world-writable), and the mask is
// remembered, so making a file later need not ask the system for it.
void settleCreationMask();

// Writes all the bytes to an open descriptor, going on after interrupted writes.
[[nodiscard]] bool writeAll(int descriptor, std::string_view bytes);

// Puts the bytes in place of the file: written to a temporary file of its own beside it (made
// exclusively, under a name nobody else has), put on the disk, renamed over it and the folder
// entry put on the disk too. A crash, a power cut or a full disk leaves the old file or the
// new one, never half of one. The file keeps its permissions, and a destination that is a
// symbolic link stays one: the file it names is replaced.
[[nodiscard]] bool replaceFile(const std::filesystem::path& path, std::string_view bytes);

// replaceFile, with the file's folder made first when it is missing.
[[nodiscard]] bool replaceFileMakingFolder(const std::filesystem::path& path,
                                           std::string_view bytes);

// The whole content of a file; nothing when it cannot be opened.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// A file the user edits, as read: its text, or why it could not be read ("Permission denied");
// neither when it does not exist.
struct UserFile {
  std::optional<std::string> text;
  std::string unreadable;
  bool missing = false;
};
// The content of a file the user edits, as it is; nothing is written.
UserFile readUserFile(const std::filesystem::path& path);
// The content of a file the user edits. When there is none, `example` is written in its place
// for them to edit (a failure to write it only means no example). A file that exists but
// cannot be read is the user's all the same: it is left as it is and the reason returned.
UserFile readOrWriteExample(const std::filesystem::path& path, std::string_view example);

}  // namespace uhm
