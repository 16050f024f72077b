// What a serial device server adds to the frame path. The same frames, 20 a second, go two
// ways at once: into a pseudo-terminal the program's port opens directly, and into one that
// Debian's ser2net serves on loopback with RFC 2217, opened as rfc2217://. For each frame the
// time from its write to the moment the port holds all of it is taken on both paths; the
// server's part is the difference. Reports the median and 99th percentile of each and counts
// frames lost or changed on the way.
//
//   device_server_bench [SECONDS] [--no-chardelay]     (default 60; 600 for the ten-minute run)
//
// --no-chardelay sets ser2net's "chardelay: false": by default it waits two characters' time
// (at least 1 ms) after the last byte before it sends, to fill its packets.
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt_serial_ports.h"
#include "pseudo_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
using uhm::PortSlot;

constexpr PortSlot kDirect = PortSlot::Sensor;
constexpr PortSlot kServed = PortSlot::Output;
constexpr auto kGiveUp = std::chrono::milliseconds(500);

// A 24-byte frame with its number in it, and bytes the telnet layer must escape.
std::vector<std::uint8_t> frameNumbered(std::uint32_t number) {
  std::vector<std::uint8_t> frame = {0xAA, 0x55, 0xFF, 0x10};
  for (int shift = 24; shift >= 0; shift -= 8)
    frame.push_back(static_cast<std::uint8_t>(number >> shift));
  while (frame.size() < 24)
    frame.push_back(static_cast<std::uint8_t>(frame.size() % 3 == 0 ? 0xFF : frame.size()));
  return frame;
}

// Microseconds from the write until the port holds the whole frame; negative when it never
// came whole or came changed.
double carry(uhm::test::PseudoTerminal& line, uhm::QtSerialPorts& ports, PortSlot slot,
             const std::vector<std::uint8_t>& frame) {
  const Clock::time_point start = Clock::now();
  line.write(frame);
  while (ports.bytesWaiting(slot) < static_cast<int>(frame.size())) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (Clock::now() - start > kGiveUp) break;
  }
  const Clock::time_point end = Clock::now();
  std::vector<std::uint8_t> got(frame.size());
  got.resize(static_cast<std::size_t>(ports.readBytes(slot, got)));
  if (got != frame) return -1;
  return std::chrono::duration<double, std::micro>(end - start).count();
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const bool noCharDelay = argc > 2 && std::string(argv[2]) == "--no-chardelay";
  if (QStandardPaths::findExecutable("ser2net").isEmpty()) {
    std::fprintf(stderr, "device_server_bench: ser2net is not installed\n");
    return 1;
  }
  uhm::test::PseudoTerminal direct;
  uhm::test::PseudoTerminal served;
  QTcpServer probe;
  if (!direct.ok() || !served.ok() || !probe.listen(QHostAddress::LocalHost, 0)) return 1;
  const quint16 port = probe.serverPort();
  probe.close();
  QTemporaryDir folder;
  const std::string config = folder.filePath("ser2net.yaml").toStdString();
  std::ofstream(config) << "connection: &served\n"
                        << "  accepter: telnet(rfc2217),tcp,127.0.0.1," << port << "\n"
                        << "  connector: serialdev," << served.devicePath() << ",19200n81,local\n"
                        << "  options:\n"
                        << "    chardelay: " << (noCharDelay ? "false" : "true") << "\n";
  QProcess server;
  server.start("ser2net", {"-n", "-c", QString::fromStdString(config)});
  if (!server.waitForStarted(5000)) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  uhm::QtSerialPorts ports;
  if (!ports.open(kDirect, direct.devicePath(), {}) ||
      !ports.open(kServed, "rfc2217://127.0.0.1:" + std::to_string(port), {})) {
    std::fprintf(stderr, "device_server_bench: a port did not open\n");
    return 1;
  }
  // The connection and the server's first answers, before anything is timed.
  const Clock::time_point settle = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < settle)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ports.waitAndDrain(kServed, 0);

  std::vector<double> directTimes;
  std::vector<double> servedTimes;
  std::vector<double> added;
  int lost = 0;
  const int frames = seconds * 20;
  Clock::time_point next = Clock::now();
  for (int n = 0; n < frames; ++n) {
    const std::vector<std::uint8_t> frame = frameNumbered(static_cast<std::uint32_t>(n));
    const double viaDirect = carry(direct, ports, kDirect, frame);
    const double viaServer = carry(served, ports, kServed, frame);
    if (viaDirect < 0 || viaServer < 0) {
      ++lost;
      ports.waitAndDrain(kServed, 0);
    } else {
      directTimes.push_back(viaDirect);
      servedTimes.push_back(viaServer);
      added.push_back(viaServer - viaDirect);
    }
    next += std::chrono::milliseconds(50);
    while (Clock::now() < next)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  server.terminate();
  server.waitForFinished(5000);

  std::printf(
      "%d frames of 24 bytes at 20 Hz over %d s, ser2net chardelay %s; lost or changed: %d\n",
      frames, seconds, noCharDelay ? "off" : "on", lost);
  std::printf("%-34s %10s %10s\n", "", "median", "99th pct");
  const auto row = [](const char* what, const std::vector<double>& values) {
    std::printf("%-34s %8.0f us %8.0f us\n", what, percentile(values, 0.5),
                percentile(values, 0.99));
  };
  row("pseudo-terminal, opened directly", directTimes);
  row("pseudo-terminal behind ser2net", servedTimes);
  row("added by the device server", added);
  return lost == 0 ? 0 : 2;
}
