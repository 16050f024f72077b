// The port probe on real pseudo-terminals: it reads what the line carries, leaves alone a
// device another program holds (open, exclusive, or by a lock file of a live process), and
// gives a device it tried back as it found it: settings, waiting bytes and all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/device_holders.h"
#include "platform/posix_port_probe.h"
#include "platform/uucp_lock.h"
#include "pseudo_terminal.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

constexpr LineSettings kEven7{4800, 7, Parity::Even, 1};

struct LockFolder {
  fs::path path = fs::temp_directory_path() / ("uhm-locks-" + std::to_string(::getpid()));
  LockFolder() { fs::create_directories(path); }
  ~LockFolder() { fs::remove_all(path); }
};

// A terminal as a user's program leaves it: 9600 N,8,1, canonical, echo on, hang-up on close.
termios userTerminal(int descriptor) {
  termios settings{};
  ::tcgetattr(descriptor, &settings);
  settings.c_iflag = ICRNL | IXON;
  settings.c_oflag = OPOST | ONLCR;
  settings.c_cflag = CS8 | CREAD | HUPCL;
  settings.c_lflag = ICANON | ECHO | ECHOE | ISIG;
  ::cfsetispeed(&settings, B9600);
  ::cfsetospeed(&settings, B9600);
  ::tcsetattr(descriptor, TCSANOW, &settings);
  ::tcgetattr(descriptor, &settings);
  return settings;
}

// A terminal a user's program has set up, the test holding it open as the device's end, and a
// probe with a lock folder of its own.
struct UsersTerminal {
  LockFolder locks;
  PosixPortProbe probe{{locks.path}};
  test::PseudoTerminal line;
  int ours = ::open(line.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  termios before = userTerminal(ours);
  ~UsersTerminal() {
    if (ours >= 0) ::close(ours);
  }
  UsersTerminal() = default;
  UsersTerminal(const UsersTerminal&) = delete;
  UsersTerminal& operator=(const UsersTerminal&) = delete;
};

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && ::cfgetispeed(&a) == ::cfgetispeed(&b) &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Another program holding the device open as its standard input, nothing more: no exclusive
// mode, no lock file.
class Holder {
 public:
  explicit Holder(const std::string& device) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, device.c_str(), O_RDWR | O_NOCTTY, 0);
    // Not the terminal's master end the test holds: the holder is a user of the port only.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    char sleepName[] = "sleep";
    char seconds[] = "60";
    char* arguments[] = {sleepName, seconds, nullptr};
    if (posix_spawnp(&pid_, "sleep", &actions, nullptr, arguments, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Until its standard input is the device.
    for (int i = 0; i < 200 && pid_ > 0; ++i) {
      std::error_code error;
      if (fs::read_symlink("/proc/" + std::to_string(pid_) + "/fd/0", error) ==
          fs::canonical(device)) {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Holder() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// A lock tells every program of every user: readable by all, whatever the umask (a service's
// is 077), so theirs can see whose it is and that it is alive.
TEST(PortProbeTest, OurLockIsReadableByEveryoneWhateverTheUmask) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("uhm-lock-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const mode_t mask = ::umask(077);
  UucpLock lock;
  const bool taken = lock.take("/dev/ttyUSB7", {folder});
  ::umask(mask);
  ASSERT_TRUE(taken);
  ASSERT_EQ(lock.file(), folder / "LCK..ttyUSB7");
  EXPECT_EQ(std::filesystem::status(lock.file()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  EXPECT_TRUE(lockedByLiveProcess("/dev/ttyUSB7", {folder}));
  lock.release();
  std::filesystem::remove_all(folder);
}

// Anything but a small regular file under a lock's name, planted in a shared folder, is no
// lock: the search neither waits on it (a FIFO held it for ever) nor passes the port over.
TEST(PortProbeTest, AnythingButASmallRegularFileIsNotALock) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("uhm-locks-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  ASSERT_EQ(::mkfifo((folder / "LCK..ttyFIFO").c_str(), 0666), 0);
  std::filesystem::create_symlink("/dev/zero", folder / "LCK..ttyZERO");
  std::filesystem::create_directories(folder / "LCK..ttyDIR");
  std::ofstream(folder / "LCK..ttyLINKED") << "         1\n";
  std::filesystem::create_symlink(folder / "LCK..ttyLINKED", folder / "LCK..ttyLINK");
  std::ofstream(folder / "LCK..ttyREAL") << "         1\n";  // pid 1 is alive
  const auto started = std::chrono::steady_clock::now();
  for (const char* device : {"/dev/ttyFIFO", "/dev/ttyZERO", "/dev/ttyDIR", "/dev/ttyLINK"})
    EXPECT_FALSE(lockedByLiveProcess(device, {folder})) << device;
  EXPECT_TRUE(lockedByLiveProcess("/dev/ttyREAL", {folder}));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  std::filesystem::remove_all(folder);
}

TEST(PortProbeTest, ReadsAFreeLineAndLeavesALockedOrExclusiveOneAlone) {
  LockFolder locks;
  PosixPortProbe probe({locks.path});
  test::PseudoTerminal line;
  const std::string lockFile =
      (locks.path / ("LCK.." + fs::path(line.devicePath()).filename().string())).string();

  ASSERT_EQ(probe.open(line.devicePath()), ProbeOpen::Opened);
  ASSERT_TRUE(probe.listenAt(LineSettings{}));
  line.write({0xEF, 0xFE, 0xA0});
  EXPECT_EQ(probe.read(1000), (std::vector<std::uint8_t>{0xEF, 0xFE, 0xA0}));
  // Held exclusively while it listens, and locked with our number; both given up with the close.
  std::ifstream ourLock(lockFile);
  long lockedBy = 0;
  EXPECT_TRUE(ourLock >> lockedBy);
  EXPECT_EQ(lockedBy, ::getpid());
  int exclusive = 0;
  const int other = ::open(line.devicePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (other >= 0) {  // the superuser is let in: the mode is still there to see
    ASSERT_EQ(::ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    ::close(other);
  } else {
    EXPECT_EQ(errno, EBUSY);
  }
  probe.close();
  EXPECT_FALSE(fs::exists(lockFile));
  const int after = ::open(line.devicePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(after, 0);
  ASSERT_EQ(::ioctl(after, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  ::close(after);
  EXPECT_TRUE(probe.read(10).empty());

  // A lock of a live process (this one): held. A stale lock: free.
  std::ofstream(lockFile) << "      " << ::getpid() << "\n";
  EXPECT_EQ(probe.open(line.devicePath()), ProbeOpen::Busy);
  EXPECT_EQ(probe.error(), "in use by another program");
  EXPECT_EQ(probe.availability(line.devicePath()), ProbeOpen::Busy);
  std::ofstream(lockFile) << "2147483646\n";
  EXPECT_EQ(probe.open(line.devicePath()), ProbeOpen::Opened);
  probe.close();
  EXPECT_FALSE(fs::exists(lockFile));

  // Locked the way Qt names a lock: after the path it was given (a stable link here).
  const fs::path link = locks.path / "usb-FTDI_FT232R_USB_UART-if00-port0";
  fs::create_symlink(line.devicePath(), link);
  std::string qtName = link.string();
  for (char& c : qtName)
    if (c == '/') c = '_';
  std::ofstream(locks.path / ("LCK.." + qtName)) << ::getpid() << "\nuhmnav\nhost\n";
  EXPECT_EQ(probe.availability(link.string()), ProbeOpen::Busy);
  EXPECT_EQ(probe.open(link.string()), ProbeOpen::Busy);
  fs::remove(locks.path / ("LCK.." + qtName));

  // Made exclusive by its holder: not read, not set.
  const int holder = ::open(line.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::ioctl(holder, TIOCEXCL), 0);
  EXPECT_EQ(probe.open(line.devicePath()), ProbeOpen::Busy);
  ::close(holder);

  EXPECT_EQ(probe.availability(line.devicePath()), ProbeOpen::Opened);
  EXPECT_EQ(probe.open((locks.path / "ttyNONE").string()), ProbeOpen::Missing);
  EXPECT_EQ(probe.availability((locks.path / "ttyNONE").string()), ProbeOpen::Missing);
}

// A logger, screen or a script holds the port with neither exclusive mode nor lock file: the
// probe sees it open in /proc and touches nothing, neither its settings nor its waiting bytes.
TEST(PortProbeTest, APortAnotherProgramHasOpenIsBusyAndUntouched) {
  UsersTerminal u;
  ASSERT_GE(u.ours, 0);
  // The test holds the terminal's master: its own descriptors are the device's end.
  EXPECT_FALSE(deviceHeldOpen(u.line.devicePath()));

  const Holder holder(u.line.devicePath());
  ASSERT_TRUE(holder.started());
  u.line.write({'n', 'o', 'i', 's', 'e', '\n'});
  EXPECT_TRUE(deviceHeldOpen(u.line.devicePath()));
  EXPECT_EQ(u.probe.availability(u.line.devicePath()), ProbeOpen::Busy);
  EXPECT_EQ(u.probe.open(u.line.devicePath()), ProbeOpen::Busy);
  EXPECT_FALSE(u.probe.listenAt(kEven7));

  termios after{};
  ASSERT_EQ(::tcgetattr(u.ours, &after), 0);
  EXPECT_TRUE(sameSettings(u.before, after));
  char waiting[16] = {};
  EXPECT_EQ(::read(u.ours, waiting, sizeof waiting), 6);
  EXPECT_STREQ(waiting, "noise\n");
}

// A free port is listened to in raw mode, with parity and framing errors checked and no
// hang-up on close, and gets its own settings back at the close; what was waiting on it is
// read, not thrown away.
TEST(PortProbeTest, APortTriedGetsItsSettingsBackAndNothingIsFlushed) {
  UsersTerminal u;
  ASSERT_GE(u.ours, 0);
  u.line.write({0x55, 0xAA});

  ASSERT_EQ(u.probe.open(u.line.devicePath()), ProbeOpen::Opened);
  ASSERT_TRUE(u.probe.listenAt(LineSettings{}));
  ASSERT_TRUE(u.probe.listenAt(kEven7));
  termios listening{};
  ASSERT_EQ(::tcgetattr(u.ours, &listening), 0);
  EXPECT_NE(listening.c_iflag & INPCK, 0u);
  EXPECT_EQ(listening.c_iflag & (IGNPAR | PARMRK | ICRNL | IXON), 0u);
  EXPECT_EQ(listening.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(listening.c_cflag & HUPCL, 0u);
  EXPECT_EQ(::cfgetispeed(&listening), static_cast<speed_t>(B4800));
  EXPECT_EQ(u.probe.read(1000), (std::vector<std::uint8_t>{0x55, 0xAA}));
  u.probe.close();

  termios after{};
  ASSERT_EQ(::tcgetattr(u.ours, &after), 0);
  EXPECT_TRUE(sameSettings(u.before, after));
}

// The settings the probe listens with, for each line format: a parity bit or a stop bit out of
// place is an error, never a byte passed on.
TEST(PortProbeTest, ListeningSettingsCheckParityAndFramingInEveryFormat) {
  termios own{};
  own.c_iflag = IGNPAR | PARMRK | ICRNL;
  own.c_cflag = CS8 | CREAD | HUPCL | CMSPAR | CRTSCTS;
  own.c_lflag = ICANON | ECHO;
  struct Case {
    LineSettings line;
    tcflag_t wanted;
  };
  for (const Case& c : {Case{{19200, 8, Parity::None, 1}, CS8},
                        Case{{9600, 8, Parity::Odd, 2}, CS8 | PARENB | PARODD | CSTOPB},
                        Case{{4800, 7, Parity::Even, 1}, CS7 | PARENB}}) {
    const termios set = probeTermios(own, c.line);
    const tcflag_t format = CSIZE | PARENB | PARODD | CSTOPB | CMSPAR;
    EXPECT_EQ(set.c_cflag & format, c.wanted) << c.line.baud;
    EXPECT_EQ(set.c_cflag & (HUPCL | CRTSCTS), 0u);
    EXPECT_EQ(set.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(set.c_iflag & (INPCK | IGNPAR | PARMRK), static_cast<tcflag_t>(INPCK));
    EXPECT_EQ(set.c_lflag & (ICANON | ECHO), 0u);
  }
}

}  // namespace
}  // namespace uhm
