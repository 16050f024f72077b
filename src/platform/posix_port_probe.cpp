#include "platform/posix_port_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <utility>

#include "platform/termios_speed.h"

namespace uhm {
namespace {

bool setLine(int descriptor, const LineSettings& line) {
  termios settings{};
  if (::tcgetattr(descriptor, &settings) != 0) return false;
  ::cfmakeraw(&settings);
  settings.c_cflag |= CLOCAL | CREAD;
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  settings.c_cflag |= line.dataBits == 7 ? CS7 : CS8;
  if (line.parity != Parity::None) settings.c_cflag |= PARENB;
  if (line.parity == Parity::Odd) settings.c_cflag |= PARODD;
  if (line.stopBits == 2) settings.c_cflag |= CSTOPB;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  ::cfsetispeed(&settings, termiosSpeed(line.baud));
  ::cfsetospeed(&settings, termiosSpeed(line.baud));
  return ::tcsetattr(descriptor, TCSANOW, &settings) == 0;
}

}  // namespace

std::vector<std::filesystem::path> PosixPortProbe::systemLockFolders() {
  std::error_code error;
  return {"/var/lock", "/run/lock", std::filesystem::temp_directory_path(error)};
}

PosixPortProbe::PosixPortProbe(std::vector<std::filesystem::path> lockFolders)
    : lockFolders_(std::move(lockFolders)) {}

bool PosixPortProbe::lockedByAnotherProgram(const std::string& device) const {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(device, error);
  const std::string name = (error ? std::filesystem::path(device) : resolved).filename().string();
  for (const std::filesystem::path& folder : lockFolders_) {
    if (folder.empty()) continue;
    std::ifstream lock(folder / ("LCK.." + name));
    long pid = 0;
    if (!(lock >> pid) || pid <= 0) continue;
    // A lock of a process that is gone is stale; one whose process lives is held.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) return true;
  }
  return false;
}

ProbeOpen PosixPortProbe::availability(const std::string& device) const {
  if (::access(device.c_str(), F_OK) != 0) return ProbeOpen::Missing;
  if (lockedByAnotherProgram(device)) return ProbeOpen::Busy;
  if (::access(device.c_str(), R_OK) != 0) return ProbeOpen::NoPermission;
  return ProbeOpen::Opened;
}

PosixPortProbe::~PosixPortProbe() {
  close();
}

ProbeOpen PosixPortProbe::open(const std::string& device, const LineSettings& line) {
  close();
  error_.clear();
  if (lockedByAnotherProgram(device)) {
    error_ = "locked by another program";
    return ProbeOpen::Busy;
  }
  const int descriptor = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    const int reason = errno;
    error_ = std::strerror(reason);
    if (reason == ENOENT || reason == ENODEV || reason == ENXIO) return ProbeOpen::Missing;
    if (reason == EACCES || reason == EPERM) return ProbeOpen::NoPermission;
    if (reason == EBUSY) return ProbeOpen::Busy;
    return ProbeOpen::Failed;
  }
  // Made exclusive by whoever uses it (the superuser is let in all the same): not ours to
  // read from, nor to set.
  int exclusive = 0;
  if (::ioctl(descriptor, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
    ::close(descriptor);
    error_ = "in use by another program";
    return ProbeOpen::Busy;
  }
  // Ours alone while we listen: nobody else opens it meanwhile.
  if (!::isatty(descriptor) || ::ioctl(descriptor, TIOCEXCL) != 0 || !setLine(descriptor, line)) {
    error_ = std::strerror(errno);
    ::ioctl(descriptor, TIOCNXCL);
    ::close(descriptor);
    return ProbeOpen::Failed;
  }
  ::tcflush(descriptor, TCIFLUSH);
  descriptor_ = descriptor;
  return ProbeOpen::Opened;
}

std::vector<std::uint8_t> PosixPortProbe::read(int waitMs) {
  std::vector<std::uint8_t> bytes;
  if (descriptor_ < 0) return bytes;
  pollfd wanted{descriptor_, POLLIN, 0};
  if (::poll(&wanted, 1, waitMs) <= 0) return bytes;
  if ((wanted.revents & POLLIN) == 0) {
    ::usleep(static_cast<useconds_t>(waitMs) * 1000U);  // hung up: nothing will come, unhurried
    return bytes;
  }
  std::array<std::uint8_t, 4096> chunk{};
  const ssize_t count = ::read(descriptor_, chunk.data(), chunk.size());
  if (count > 0) bytes.assign(chunk.begin(), chunk.begin() + count);
  return bytes;
}

void PosixPortProbe::close() {
  if (descriptor_ < 0) return;
  // The exclusive mode belongs to the device, not to our descriptor: it would outlast the
  // close while anyone else has the device open, and shut them out.
  ::ioctl(descriptor_, TIOCNXCL);
  ::close(descriptor_);
  descriptor_ = -1;
}

}  // namespace uhm
