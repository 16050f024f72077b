// uhmsim: behaves like one uHM, uRT, uMK or uBX on a serial line, for training, for checking a
// cable and a PC set-up, and for end-to-end tests of uhmnav.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "device_model.h"
#include "faults.h"
#include "line_queue.h"
#include "platform/termios_speed.h"
#include "protocol/frame_types.h"
#include "sim_options.h"

namespace {

using namespace uhm::sim;

volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) {
  stopRequested = 1;
}

void makeRaw(int fd, int baud) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return;
  ::cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  ::cfsetispeed(&t, uhm::termiosSpeed(baud));
  ::cfsetospeed(&t, uhm::termiosSpeed(baud));
  ::tcsetattr(fd, TCSANOW, &t);
}

struct Line {
  int fd = -1;
  int keepSlave = -1;  // our own hold on a pseudo-terminal, so a closing peer is no hang-up
  std::string path;
};

// The frame just made, as a receiver reads it (to the frame's hundredths and tenths),
// stamped with the wall clock.
void logValues(std::FILE* log, const DeviceModel& device, const DeviceOptions& options,
               double now) {
  const Reading& r = device.lastReading();
  const auto utc = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const auto to = [](double value, double perUnit) {
    return static_cast<double>(std::lround(value * perUnit)) / perUnit;
  };
  const double heading = options.device == DeviceKind::Uhm ? r.magneticHeading : r.gyroHeading;
  std::fprintf(log, "%lld %.2f %.1f %.1f %.2f %.1f %.3f\n", static_cast<long long>(utc),
               to(heading, 100), to(r.pitch, 10), to(r.roll, 10), to(r.heave, 100),
               to(r.temperature, 10),
               turnRateAt(now, options.turnSeconds, options.turnReverseEvery));
  std::fflush(log);
}

bool openPseudoTerminal(Line& line) {
  line.fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (line.fd < 0 || ::grantpt(line.fd) != 0 || ::unlockpt(line.fd) != 0) return false;
  const char* name = ::ptsname(line.fd);
  if (name == nullptr) return false;
  line.path = name;
  line.keepSlave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (line.keepSlave >= 0) makeRaw(line.keepSlave, 19200);
  makeRaw(line.fd, 19200);
  return true;
}

bool openDevice(Line& line, const std::string& path, int baud) {
  line.fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (line.fd < 0) return false;
  line.path = path;
  makeRaw(line.fd, baud);
  return true;
}

// Whether the line is set to the rate: a pseudo-terminal's rate is what the other end (the
// program, a device server) last set on it.
bool lineIsAt(const Line& line, int baud) {
  termios settings{};
  const int fd = line.keepSlave >= 0 ? line.keepSlave : line.fd;
  return ::tcgetattr(fd, &settings) == 0 && ::cfgetospeed(&settings) == uhm::termiosSpeed(baud);
}

// A frame read at another rate than it was sent at: its bits land in other bytes, so the line
// shows bytes as many, none of them the frame's (and never its sync pair), as a real sensor's
// line does to a listener at the wrong rate.
std::vector<std::uint8_t> readAtAnotherRate(std::vector<std::uint8_t> frame) {
  for (std::uint8_t& byte : frame) {
    byte = static_cast<std::uint8_t>(((byte << 3) | (byte >> 5)) ^ 0xA5);
    if (byte == uhm::kSync1) byte ^= 0x01;
  }
  return frame;
}

// A writer for the line queue over a non-blocking descriptor.
LineQueue::Writer lineWriter(int fd) {
  return [fd](std::span<const std::uint8_t> bytes) -> std::size_t {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  };
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const SimOptions options = parseSimOptions(arguments);
  if (options.help) {
    std::fputs(simUsage().c_str(), stdout);
    return 0;
  }
  if (!options.error.empty()) {
    std::fprintf(stderr, "uhmsim: %s\n%s", options.error.c_str(), simUsage().c_str());
    return 2;
  }

  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGTERM, requestStop);
  std::signal(SIGINT, requestStop);

  // A recording that cannot be played at all is refused before any line is made.
  std::optional<Replay> replay;
  if (options.replay) {
    replay.emplace(*options.replay);
    if (!replay->open()) {
      std::fprintf(stderr, "uhmsim: %s\n", replay->error().c_str());
      return 1;
    }
  }

  Line sensor;
  if (options.port.empty() ? !openPseudoTerminal(sensor)
                           : !openDevice(sensor, options.port, options.baud)) {
    std::fprintf(stderr, "uhmsim: cannot open %s: %s\n",
                 options.port.empty() ? "a pseudo-terminal" : options.port.c_str(),
                 std::strerror(errno));
    return 1;
  }
  Line reference;
  if (options.referencePty
          ? !openPseudoTerminal(reference)
          : !options.reference.empty() && !openDevice(reference, options.reference, 19200)) {
    std::fprintf(stderr, "uhmsim: cannot open %s: %s\n",
                 options.referencePty ? "a pseudo-terminal" : options.reference.c_str(),
                 std::strerror(errno));
    return 1;
  }
  std::printf("%s\n", sensor.path.c_str());
  if (options.referencePty) std::printf("%s\n", reference.path.c_str());
  std::fflush(stdout);

  std::FILE* valuesLog = nullptr;
  if (!options.valuesLog.empty()) {
    valuesLog = std::fopen(options.valuesLog.c_str(), "w");
    if (valuesLog == nullptr) {
      std::fprintf(stderr, "uhmsim: cannot write %s: %s\n", options.valuesLog.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }

  DeviceModel device(options.device);
  FaultInjector faults(options);
  LineQueue sensorLine;
  LineQueue referenceLine;
  const LineQueue::Writer writeSensor = lineWriter(sensor.fd);
  const LineQueue::Writer writeReference = lineWriter(reference.fd);
  const auto start = std::chrono::steady_clock::now();
  double nextReference = 0;

  bool replayReported = false;

  while (stopRequested == 0) {
    // Played as fast as the line goes, the loop waits only for room on the line.
    const bool racing = replay && options.replay->speed == 0 && !replay->finished();
    pollfd fds[2] = {{sensor.fd, static_cast<short>(POLLIN | (racing ? POLLOUT : 0)), 0},
                     {STDIN_FILENO, POLLIN, 0}};
    const nfds_t count = options.watchStdin ? 2 : 1;
    ::poll(fds, count, 5);
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if ((fds[0].revents & POLLIN) != 0) {
      std::uint8_t buffer[4096];
      const ssize_t n = ::read(sensor.fd, buffer, sizeof buffer);
      // A recording answers nothing: what the program sends is read and let go.
      if (n > 0 && !replay) device.receive(std::span(buffer, static_cast<std::size_t>(n)), now);
    }
    if (options.watchStdin && (fds[1].revents & (POLLIN | POLLHUP)) != 0) {
      char buffer[256];
      if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) break;  // the parent has gone
    }

    if (replay) {
      // Never more than the line queue holds: a replay loses nothing, it falls behind.
      const std::size_t room = LineQueue::kDefaultLimit - sensorLine.pendingBytes();
      for (std::vector<std::uint8_t>& chunk : replay->due(now, room))
        sensorLine.push(std::move(chunk));
      if (replay->finished() && !replayReported) {
        replayReported = true;
        if (replay->error().empty()) {
          std::fprintf(stderr, "uhmsim: the recording has been played\n");
        } else {
          std::fprintf(stderr, "uhmsim: %s\n", replay->error().c_str());
        }
      }
    } else {
      const bool readable = !options.onlyAtBaud || lineIsAt(sensor, options.baud);
      const int framesBefore = device.framesSent();
      for (std::vector<std::uint8_t>& frame : device.poll(now)) {
        sensorLine.push(readable ? faults.onLine(std::move(frame), now)
                                 : readAtAnotherRate(std::move(frame)));
      }
      if (valuesLog != nullptr && readable && device.framesSent() != framesBefore) {
        logValues(valuesLog, device, options.device, now);
      }
      if (const std::optional<TurnError> turn = device.takeTurnError();
          turn && options.reportError) {
        std::printf("uhmsim: turn error %.3f deg RMS, largest %+.3f deg, %d frames, RAM table %s\n",
                    turn->rms, turn->largest, turn->frames, turn->ramTable ? "on" : "off");
        std::fflush(stdout);
      }
    }
    sensorLine.flush(writeSensor);
    if (reference.fd >= 0 && now >= nextReference) {
      const std::string sentence = device.referenceSentence(now);
      referenceLine.push(std::vector<std::uint8_t>(sentence.begin(), sentence.end()));
      // As often as the sensor sends: a reference gyro keeps up with the compass it checks.
      nextReference = now + 1.0 / options.device.rateHz;
    }
    if (reference.fd >= 0) referenceLine.flush(writeReference);
  }
  return 0;
}
