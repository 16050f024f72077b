/*
 * Opens a pseudo-terminal pair, sets it to raw mode and moves bytes through the master end, using
 * poll to limit how long a read waits. A negative master descriptor means failed or hung up, and
 * reads and writes then do nothing.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>

namespace uhm::test {

PseudoTerminal::PseudoTerminal() {
  int slave = -1;
  std::array<char, 256> name{};
  // On failure the slave descriptor and path keep their initial values too, so ok() is false and
  // the destructor has nothing to close.
  if (::openpty(&master_, &slave, name.data(), nullptr, nullptr) != 0) {
    master_ = -1;
    return;
  }
  // Raw on both ends: no echo, no line editing, every byte value passes.
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  ::tcgetattr(master_, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(master_, TCSANOW, &raw);
  // Holding the slave open also keeps reads on the master from failing while no program has the
  // device open.
  slaveKeeper_ = slave;
  slavePath_ = name.data();
}

PseudoTerminal::~PseudoTerminal() {
  hangUp();
  if (slaveKeeper_ >= 0) ::close(slaveKeeper_);
}

void PseudoTerminal::write(const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (master_ >= 0 && done < bytes.size()) {
    // A write may take only part of the bytes, so the loop goes on from there; an error ends it
    // silently with the rest unsent.
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

std::vector<std::uint8_t> PseudoTerminal::read(int timeoutMs) {
  std::vector<std::uint8_t> bytes;
  int wait = timeoutMs;
  // A line that never falls quiet still ends the read a little after the time asked for.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs + 200);
  while (master_ >= 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, wait) <= 0 || (fd.revents & POLLIN) == 0) break;
    std::array<std::uint8_t, 4096> chunk{};
    const ssize_t n = ::read(master_, chunk.data(), chunk.size());
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    // After the first chunk, 50 ms of silence ends the read. With timeoutMs 500, the first byte
    // may take 500 ms, and no new round begins after 700 ms.
    wait = 50;
  }
  return bytes;
}

std::vector<std::uint8_t> PseudoTerminal::readSome(int timeoutMs) {
  pollfd fd{master_, POLLIN, 0};
  if (master_ < 0 || ::poll(&fd, 1, timeoutMs) <= 0 || (fd.revents & POLLIN) == 0) return {};
  std::array<std::uint8_t, 4096> chunk{};
  const ssize_t n = ::read(master_, chunk.data(), chunk.size());
  if (n <= 0) return {};
  return {chunk.begin(), chunk.begin() + n};
}

bool PseudoTerminal::deviceSettings(struct termios& settings) const {
  // Line settings belong to the terminal and not to a descriptor, so the kept slave shows what the
  // program set through its own.
  return slaveKeeper_ >= 0 && ::tcgetattr(slaveKeeper_, &settings) == 0;
}

// May be called repeatedly, as the destructor does after a test's own call; the slave stays open
// here.
void PseudoTerminal::hangUp() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

}  // namespace uhm::test
