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
  // A link put aside by a write of the program's own gives nothing of its target's.
  if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 07777;
  return 0666 & ~creationMask();
}

}  // namespace

void settleCreationMask() {
  const mode_t mask = ::umask(0) | 022;
  ::umask(mask);
  rememberedMask.store(static_cast<int>(mask));
}

FileReplacement::FileReplacement(const std::filesystem::path& destination, Links links)
    : path_(links == Links::Follow ? replacedFile(destination) : destination) {
  // A name of its own, made exclusively (mkstemp opens with O_EXCL), in the same folder so
  // the rename stays on one file system: nothing already there is overwritten or followed.
  std::string pattern = path_.string() + ".XXXXXX";
  descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor_ < 0) {
    error_ = errno;
    return;
  }
  temporary_ = pattern;
  if (::fchmod(descriptor_, permissionsFor(path_)) != 0) error_ = errno;
}

FileReplacement::~FileReplacement() {
  if (descriptor_ >= 0) ::close(descriptor_);
  if (!temporary_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
  }
}

bool FileReplacement::write(std::string_view bytes) {
  if (error_ != 0 || descriptor_ < 0) return false;
  if (!writeAll(descriptor_, bytes)) error_ = errno;
  return error_ == 0;
}

bool FileReplacement::commit() {
  if (error_ == 0 && descriptor_ >= 0 && ::fsync(descriptor_) != 0) error_ = errno;
  if (descriptor_ >= 0 && ::close(descriptor_) != 0 && error_ == 0) error_ = errno;
  descriptor_ = -1;
  if (error_ == 0) {
    std::error_code renamed;
    std::filesystem::rename(temporary_, path_, renamed);
    if (renamed) {
      error_ = renamed.value();
    } else {
      temporary_.clear();
    }
  }
  if (error_ != 0) {
    if (!temporary_.empty()) {
      std::error_code ignored;
      std::filesystem::remove(temporary_, ignored);
      temporary_.clear();
    }
    errno = error_;  // the reason of the failure, not the clean-up's
    return false;
  }
  const std::filesystem::path folder =
      path_.has_parent_path() ? path_.parent_path() : std::filesystem::path(".");
  const int entry = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (entry >= 0) {
    static_cast<void>(::fsync(entry));
    ::close(entry);
  }
  return true;
}

bool replaceFile(const std::filesystem::path& destination, std::string_view bytes, Links links) {
  FileReplacement file(destination, links);
  return file.write(bytes) && file.commit();
}

bool replaceFileMakingFolder(const std::filesystem::path& path, std::string_view bytes,
                             Links links) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  return !error && replaceFile(path, bytes, links);
}

UserFile readRegularFile(const std::filesystem::path& path, std::size_t limit, Beyond beyond,
                         Links links) {
  UserFile file;
  const auto failed = [&file](int reason, std::string why) {
    file.errorNumber = reason;
    file.unreadable = std::move(why);
    return file;
  };
  // Not blocking: opening a FIFO nobody writes would wait for ever.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Replace ? O_NOFOLLOW : 0);
  const int in = ::open(path.c_str(), flags);
  if (in < 0) {
    const int reason = errno;
    if (reason == ENOENT) {
      file.missing = true;
      return file;
    }
    return failed(reason, reason == ELOOP ? "a symbolic link, not a file" : std::strerror(reason));
  }
  struct stat status {};
  if (::fstat(in, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(in);
    return failed(0, "not a regular file");
  }
  const auto tooLarge = [&] {
    ::close(in);
    return failed(EFBIG, "larger than " + std::to_string(limit / 1024) + " KiB");
  };
  if (beyond == Beyond::Refuse && static_cast<std::uintmax_t>(status.st_size) > limit) {
    return tooLarge();
  }
  std::string text;
  char chunk[4096];
  while (text.size() <= limit) {
    const std::size_t wanted = std::min(sizeof chunk, limit + 1 - text.size());
    const ssize_t n = ::read(in, chunk, wanted);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int reason = errno;  // a disk that fails
      ::close(in);
      return failed(reason, std::strerror(reason));
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  if (text.size() > limit) {
    if (beyond == Beyond::Refuse) return tooLarge();  // it grew while read
    text.resize(limit);
  }
  ::close(in);
  file.text = std::move(text);
  return file;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::size_t limit) {
  return readRegularFile(path, limit).text;
}

UserFile readUserFile(const std::filesystem::path& path) {
  return readRegularFile(path, kSmallFileLimit);
}

UserFile readOrWriteExample(const std::filesystem::path& path, std::string_view example) {
  UserFile file = readUserFile(path);
  std::error_code error;
  // Missing, as a link to nowhere says too: that one is left alone.
  if (file.missing && !std::filesystem::is_symlink(path, error)) {
    static_cast<void>(replaceFileMakingFolder(path, example, Links::Replace));
  }
  return file;
}

}  // namespace uhm
