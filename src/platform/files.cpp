#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace uhm {

bool writeAll(int descriptor, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

namespace {

// The file a save replaces: a destination that is a symbolic link is followed to the file it
// names (however many links deep), so the link stays and its target gets the bytes.
std::filesystem::path replacedFile(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  std::error_code error;
  for (int depth = 0; depth < 40 && std::filesystem::is_symlink(target, error); ++depth) {
    const std::filesystem::path link = std::filesystem::read_symlink(target, error);
    if (error) break;
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  return target;
}

std::atomic<int> rememberedMask{-1};

// The process's file creation mask, read without setting it: setting it to ask would give a
// file another thread makes meanwhile the wrong permissions.
mode_t creationMask() {
  const int remembered = rememberedMask.load();
  if (remembered >= 0) return static_cast<mode_t>(remembered);
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777u);
    }
  }
  return 022;
}

// The permissions the new file gets: the old file's, or for a new file what an ordinary
// create would give it (0666 less the umask).
mode_t permissionsFor(const std::filesystem::path& target) {
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
  return 0666 & ~creationMask();
}

}  // namespace

void settleCreationMask() {
  const mode_t mask = ::umask(0) | 022;
  ::umask(mask);
  rememberedMask.store(static_cast<int>(mask));
}

bool replaceFile(const std::filesystem::path& destination, std::string_view bytes) {
  const std::filesystem::path path = replacedFile(destination);
  // A name of its own, made exclusively (mkstemp opens with O_EXCL), in the same folder so
  // the rename stays on one file system: nothing already there is overwritten or followed.
  std::string pattern = path.string() + ".XXXXXX";
  const int out = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (out < 0) return false;
  const std::filesystem::path temporary = pattern;
  const bool written =
      ::fchmod(out, permissionsFor(path)) == 0 && writeAll(out, bytes) && ::fsync(out) == 0;
  const bool closed = ::close(out) == 0;
  std::error_code error;
  if (!written || !closed) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const int entry = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (entry >= 0) {
    static_cast<void>(::fsync(entry));
    ::close(entry);
  }
  return true;
}

bool replaceFileMakingFolder(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  return !error && replaceFile(path, bytes);
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

UserFile readUserFile(const std::filesystem::path& path) {
  UserFile file;
  // Opened once, so the reason it cannot be read is the reason of this very attempt.
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    const int reason = errno;
    if (reason == ENOENT) {
      file.missing = true;
    } else {
      file.unreadable = std::strerror(reason);
    }
    return file;
  }
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(in, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.unreadable = std::strerror(errno);  // a folder, or a disk that fails
      ::close(in);
      return file;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(in);
  file.text = std::move(text);
  return file;
}

UserFile readOrWriteExample(const std::filesystem::path& path, std::string_view example) {
  UserFile file = readUserFile(path);
  if (file.missing) static_cast<void>(replaceFileMakingFolder(path, example));
  return file;
}

}  // namespace uhm
