#include "platform/posix_port_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/device_holders.h"
#include "platform/termios_speed.h"

namespace uhm {

termios probeTermios(const termios& deviceOwn, const LineSettings& line) {
  termios settings = deviceOwn;
  ::cfmakeraw(&settings);
  // CLOCAL: no carrier wait; HUPCL off: the close drops no modem line.
  settings.c_cflag |= CLOCAL | CREAD;
  settings.c_cflag &=
      ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
  settings.c_cflag |= line.dataBits == 7 ? CS7 : CS8;
  if (line.parity != Parity::None) settings.c_cflag |= PARENB;
  if (line.parity == Parity::Odd) settings.c_cflag |= PARODD;
  if (line.stopBits == 2) settings.c_cflag |= CSTOPB;
  // Without INPCK the kernel passes bytes with parity and framing errors on unchanged, and an
  // O,8,2 sensor would pass its CRC at N,8,1; with it (and neither IGNPAR nor PARMRK) each such
  // byte reads as a zero.
  settings.c_iflag |= INPCK;
  settings.c_iflag &= ~static_cast<tcflag_t>(IGNPAR | PARMRK | IXON | IXOFF | IXANY);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  ::cfsetispeed(&settings, termiosSpeed(line.baud));
  ::cfsetospeed(&settings, termiosSpeed(line.baud));
  return settings;
}

PosixPortProbe::PosixPortProbe(std::vector<std::filesystem::path> lockFolders)
    : lockFolders_(std::move(lockFolders)) {}

PosixPortProbe::~PosixPortProbe() {
  close();
}

bool PosixPortProbe::heldByAnotherProgram(const std::string& device) const {
  return lockedByLiveProcess(device, lockFolders_) || deviceHeldOpen(device);
}

ProbeOpen PosixPortProbe::availability(const std::string& device) const {
  if (::access(device.c_str(), F_OK) != 0) return ProbeOpen::Missing;
  if (heldByAnotherProgram(device)) return ProbeOpen::Busy;
  if (::access(device.c_str(), R_OK) != 0) return ProbeOpen::NoPermission;
  return ProbeOpen::Opened;
}

ProbeOpen PosixPortProbe::open(const std::string& device) {
  close();
  error_.clear();
  if (::access(device.c_str(), F_OK) == 0 && heldByAnotherProgram(device)) {
    error_ = "in use by another program";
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
  // The open raised DTR and RTS: down at once, before an RS-485 adapter keyed by RTS drives
  // the bus or a device that resets on DTR is reset. A terminal without modem lines refuses.
  const int modemLines = TIOCM_DTR | TIOCM_RTS;
  static_cast<void>(::ioctl(descriptor, TIOCMBIC, &modemLines));
  // Made exclusive by whoever uses it (the superuser is let in all the same): not ours.
  int exclusive = 0;
  if (::ioctl(descriptor, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
    ::close(descriptor);
    error_ = "in use by another program";
    return ProbeOpen::Busy;
  }
  if (!::isatty(descriptor) || ::tcgetattr(descriptor, &deviceOwn_) != 0) {
    error_ = std::strerror(errno);
    ::close(descriptor);
    return ProbeOpen::Failed;
  }
  // Ours alone while we listen: well-behaved programs see our lock, and nobody opens it.
  if (!lock_.take(device, lockFolders_)) {
    ::close(descriptor);
    error_ = "in use by another program";
    return ProbeOpen::Busy;
  }
  if (::ioctl(descriptor, TIOCEXCL) != 0) {
    error_ = std::strerror(errno);
    lock_.release();
    ::close(descriptor);
    return ProbeOpen::Failed;
  }
  descriptor_ = descriptor;
  return ProbeOpen::Opened;
}

bool PosixPortProbe::listenAt(const LineSettings& line) {
  if (descriptor_ < 0) return false;
  const termios settings = probeTermios(deviceOwn_, line);
  if (::tcsetattr(descriptor_, TCSANOW, &settings) != 0) {
    error_ = std::strerror(errno);
    return false;
  }
  return true;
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
  // The device's own settings back, HUPCL with them: its lines are already down, so the
  // close drops nothing.
  static_cast<void>(::tcsetattr(descriptor_, TCSANOW, &deviceOwn_));
  // The exclusive mode belongs to the device, not to our descriptor: it would outlast the
  // close while anyone else has the device open, and shut them out.
  ::ioctl(descriptor_, TIOCNXCL);
  ::close(descriptor_);
  descriptor_ = -1;
  lock_.release();
}

}  // namespace uhm
