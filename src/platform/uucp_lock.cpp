#include "platform/uucp_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <system_error>

#include "platform/files.h"

namespace uhm {
namespace {

// The HDB form is eleven bytes; the binary form four.
constexpr std::size_t kLockFileLimit = 64;

namespace fs = std::filesystem;

// Symbolic links are followed, so a by-id path that links to ttyUSB0 gives "ttyUSB0"; if resolving
// fails, the last part of the given path is used.
std::string kernelName(const std::string& device) {
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(device, error);
  return (error ? fs::path(device) : resolved).filename().string();
}

// Qt's name: the path without "/dev/", its slashes made underscores.
std::string givenPathName(const std::string& device) {
  std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device;
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// A lock file's process, when it names one that is alive.
bool heldByLiveProcess(const fs::path& lock) {
  // A lock is a small regular file of its own, never followed: a FIFO, a link or a device
  // planted under a lock's name in a shared folder is no lock and holds nothing up.
  const UserFile file = readRegularFile(lock, kLockFileLimit, Beyond::Cut, Links::Replace);
  // One another user's program made so that others cannot read it is still a lock: its
  // process cannot be asked, and taking its port from under it would be worse.
  if (file.errorNumber == EACCES) return true;
  if (!file.text) return false;
  long pid = 0;
  if (std::sscanf(file.text->c_str(), "%ld", &pid) != 1 || pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::vector<fs::path> systemLockFolders() {
  std::error_code error;
  // Without a temporary folder the last entry is an empty path, which the loops below skip.
  return {"/var/lock", "/run/lock", "/var/tmp", fs::temp_directory_path(error)};
}

std::vector<std::string> lockFileNames(const std::string& device) {
  std::vector<std::string> names{"LCK.." + kernelName(device)};
  const std::string given = "LCK.." + givenPathName(device);
  if (given != names.front()) names.push_back(given);
  return names;
}

bool lockedByLiveProcess(const std::string& device, const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders) {
    if (folder.empty()) continue;
    for (const std::string& name : lockFileNames(device)) {
      if (heldByLiveProcess(folder / name)) return true;
    }
  }
  return false;
}

bool UucpLock::take(const std::string& device, const std::vector<fs::path>& folders) {
  release();
  const std::string name = lockFileNames(device).front();
  for (const fs::path& folder : folders) {
    if (folder.empty()) continue;
    const fs::path lock = folder / name;
    for (int attempt = 0; attempt < 2; ++attempt) {
      const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        // Every program of every user reads it, whatever umask this one runs with (a
        // service's is often 077).
        static_cast<void>(::fchmod(fd, 0644));
        // The HDB form: the number right-aligned in ten places and a newline.
        char text[16];
        const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
        const bool written = ::write(fd, text, static_cast<std::size_t>(length)) == length;
        ::close(fd);
        if (!written) {
          ::unlink(lock.c_str());
          break;
        }
        file_ = lock;
        return true;
      }
      if (errno != EEXIST) break;  // a folder we may not write to: the next one
      if (heldByLiveProcess(lock)) return false;
      ::unlink(lock.c_str());  // stale: its process is gone
    }
  }
  return true;
}

void UucpLock::release() {
  if (file_.empty()) return;
  std::error_code error;
  fs::remove(file_, error);
  file_.clear();
}

}  // namespace uhm
