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
// new one, never half of one. The file keeps its permissions. A destination that is a symbolic
// link stays one and the file it names is replaced, for a save the user asked for; a write of
// the program's own (defaults over a damaged file) passes `Links::Replace` and puts a file in
// place of the link, so a link planted in the folder cannot make it write anywhere else.
// A failure leaves its reason in errno.
enum class Links { Follow, Replace };
[[nodiscard]] bool replaceFile(const std::filesystem::path& path, std::string_view bytes,
                               Links links = Links::Follow);

// replaceFile for a file too large to be made whole in memory first: written piece by piece to
// its temporary file, put in place by commit(). Not committed (a failure, an end half-way),
// the temporary file is removed and the file left as it was. A failure's reason is kept and
// left in errno by commit().
class FileReplacement {
 public:
  explicit FileReplacement(const std::filesystem::path& path, Links links = Links::Follow);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False once anything has failed; the rest is then not written.
  bool write(std::string_view bytes);
  [[nodiscard]] bool commit();

 private:
  std::filesystem::path path_;
  std::filesystem::path temporary_;
  int descriptor_ = -1;
  int error_ = 0;
};

// replaceFile, with the file's folder made first when it is missing.
[[nodiscard]] bool replaceFileMakingFolder(const std::filesystem::path& path,
                                           std::string_view bytes, Links links = Links::Follow);

// A small file as read: its text, or why it could not be read ("Permission denied", "not a
// regular file", "larger than 64 KiB"); neither when it does not exist.
struct UserFile {
  std::optional<std::string> text;
  std::string unreadable;
  int errorNumber = 0;  // the system's reason, when it gave one
  bool missing = false;
};

// The most a file the user edits, the port map or a password file may hold.
inline constexpr std::size_t kSmallFileLimit = 64 * 1024;
enum class Beyond { Refuse, Cut };  // a longer file: not read, or read as far as the limit
// A regular file of at most `limit` bytes, opened so nothing can hold the program up: a FIFO,
// a device (/dev/zero), a folder or a huge file is refused at once, not waited on or read
// into all the memory there is. `Links::Replace` here means a link is not followed either.
UserFile readRegularFile(const std::filesystem::path& path, std::size_t limit,
                         Beyond beyond = Beyond::Refuse, Links links = Links::Follow);

// The whole content of a regular file of at most `limit` bytes; nothing otherwise.
std::optional<std::string> readWholeFile(const std::filesystem::path& path,
                                         std::size_t limit = 16 * kSmallFileLimit);

// The content of a file the user edits, as it is; nothing is written.
UserFile readUserFile(const std::filesystem::path& path);
// The content of a file the user edits. When there is none, `example` is written in its place
// for them to edit (a failure to write it only means no example; a dangling link there is
// left alone, its target not made). A file that exists but
// cannot be read is the user's all the same: it is left as it is and the reason returned.
UserFile readOrWriteExample(const std::filesystem::path& path, std::string_view example);

}  // namespace uhm
