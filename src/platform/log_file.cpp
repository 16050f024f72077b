#include "platform/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace uhm {

LogFile::~LogFile() {
  close();
}

bool LogFile::open(const std::string& path, bool overwrite) {
  close();
  openError_.clear();
  if (path.empty()) {
    openError_ = "no file named";
    return false;
  }
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_APPEND);
  descriptor_ = ::open(path.c_str(), flags, 0644);
  if (descriptor_ < 0) openError_ = std::strerror(errno);
  return descriptor_ >= 0;
}

void LogFile::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

bool LogFile::writeLine(std::string_view line) {
  if (descriptor_ < 0) return false;
  std::string bytes(line);
  bytes += "\r\n";
  const bool written = writeAll(descriptor_, bytes);
  struct stat status {};
  // An unlinked file still accepts writes through its descriptor, so only a link count of 0
  // reveals the removal.
  const bool removed = ::fstat(descriptor_, &status) == 0 && status.st_nlink == 0;
  return written && !removed;
}

}  // namespace uhm
