// The port probe on real pseudo-terminals: it reads what the line carries, and leaves alone a
// device another program holds, exclusively or by a lock file of a live process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/posix_port_probe.h"
#include "pseudo_terminal.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

TEST(PortProbeTest, ReadsAFreeLineAndLeavesAHeldOneAlone) {
  const fs::path locks = fs::temp_directory_path() / ("uhm-locks-" + std::to_string(::getpid()));
  fs::create_directories(locks);
  PosixPortProbe probe({locks});
  test::PseudoTerminal line;
  const std::string lockFile =
      (locks / ("LCK.." + fs::path(line.devicePath()).filename().string())).string();

  ASSERT_EQ(probe.open(line.devicePath(), LineSettings{}), ProbeOpen::Opened);
  line.write({0xEF, 0xFE, 0xA0});
  EXPECT_EQ(probe.read(1000), (std::vector<std::uint8_t>{0xEF, 0xFE, 0xA0}));
  // Held exclusively while it listens, and given up with the close.
  int exclusive = 0;
  const int other = ::open(line.devicePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (other >= 0) {  // the superuser is let in: the mode is still there to see
    ASSERT_EQ(::ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    ::close(other);
  }
  probe.close();
  const int after = ::open(line.devicePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(after, 0);
  ASSERT_EQ(::ioctl(after, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  ::close(after);
  EXPECT_TRUE(probe.read(10).empty());

  // A lock of a live process (this one): held. A stale lock: free.
  std::ofstream(lockFile) << "      " << ::getpid() << "\n";
  EXPECT_EQ(probe.open(line.devicePath(), LineSettings{}), ProbeOpen::Busy);
  EXPECT_EQ(probe.error(), "locked by another program");
  EXPECT_EQ(probe.availability(line.devicePath()), ProbeOpen::Busy);
  std::ofstream(lockFile) << "2147483646\n";
  EXPECT_EQ(probe.open(line.devicePath(), LineSettings{}), ProbeOpen::Opened);
  probe.close();
  fs::remove(lockFile);

  // Made exclusive by its holder: not read, not set.
  const int holder = ::open(line.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::ioctl(holder, TIOCEXCL), 0);
  EXPECT_EQ(probe.open(line.devicePath(), LineSettings{}), ProbeOpen::Busy);
  ::close(holder);

  EXPECT_EQ(probe.availability(line.devicePath()), ProbeOpen::Opened);
  EXPECT_EQ(probe.open((locks / "ttyNONE").string(), LineSettings{}), ProbeOpen::Missing);
  EXPECT_EQ(probe.availability((locks / "ttyNONE").string()), ProbeOpen::Missing);
  fs::remove_all(locks);
}

}  // namespace
}  // namespace uhm
