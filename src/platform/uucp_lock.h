// The UUCP lock files by which programs on a POSIX system tell each other that a serial device
// is taken: "LCK..ttyUSB0" holding the process number, in a shared lock folder. Programs name
// the lock after the kernel's device name, and Qt after the path it was given ("/dev/serial/
// by-id/usb-X" becomes "LCK..serial_by-id_usb-X"), so both names are looked for.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace uhm {

// The folders lock files are kept in: /var/lock, /run/lock, /var/tmp and the temporary folder.
std::vector<std::filesystem::path> systemLockFolders();

// The lock file names of a device: its kernel name's, then (when it differs) its given path's.
std::vector<std::string> lockFileNames(const std::string& device);

// True when a lock of a live process names the device in one of the folders. A lock whose
// process is gone is stale and holds nothing.
bool lockedByLiveProcess(const std::string& device,
                         const std::vector<std::filesystem::path>& folders);

// Our own lock of a device, held while we use it and removed after.
class UucpLock {
 public:
  UucpLock() = default;
  ~UucpLock() { release(); }
  UucpLock(const UucpLock&) = delete;
  UucpLock& operator=(const UucpLock&) = delete;

  // Made in the first folder that takes it, under the kernel's name, with this process's number
  // (a stale lock there is replaced). False when another live process made one first; true
  // also when no folder could take one, as there is then nobody to tell.
  [[nodiscard]] bool take(const std::string& device,
                          const std::vector<std::filesystem::path>& folders);
  void release();
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace uhm
