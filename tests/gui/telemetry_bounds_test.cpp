// The fleet telemetry against a broker that sends what nobody asked for: the program subscribes
// to nothing, so any message, and anything past the few bytes a broker answers with, ends the
// connection before the program's memory grows. Measured on the real program's resident memory
// while the broker floods as fast as the socket takes it.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "gateway_process.h"
#include "hostile_broker.h"
#include "settings_file_writer.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;
using test::HostileBroker;

// The resident memory of a process in KiB; 0 once it is gone.
long residentKiB(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

constexpr std::size_t kMiB = 1024 * 1024;

// What the program's memory may grow by. The client library takes the length a packet declares
// at its word (an allocation the system backs only as it is written); under AddressSanitizer the
// allocation also costs an eighth of its length in shadow memory at once.
long allowedGrowthKiB(std::uint64_t declaredBytes) {
  constexpr long kBoundKiB = 16 * 1024;
#if defined(__SANITIZE_ADDRESS__)
  return kBoundKiB + static_cast<long>(declaredBytes / 8 / 1024);
#else
  static_cast<void>(declaredBytes);
  return kBoundKiB;
#endif
}

struct Flood {
  const char* what;
  bool acceptConnection;
  HostileBroker::Script script;
  std::uint64_t wouldSend;      // bytes, had the program taken it all
  std::uint64_t largestPacket;  // bytes, as declared
  const char* said;             // the status line's telling part
};

std::vector<Flood> floods() {
  constexpr std::uint64_t kQos2Messages = 200;
  constexpr std::size_t kQos2Payload = 256 * 1024;
  constexpr std::uint32_t kLargestLength = 268'435'455;
  return {
      {"QoS 2 publishes that are never released", true,
       [](std::uint64_t piece) {
         return piece < kQos2Messages
                    ? HostileBroker::publish(2, static_cast<std::uint16_t>(piece + 1), kQos2Payload)
                    : std::string();
       },
       kQos2Messages * kQos2Payload, kQos2Payload, "sent a message nobody subscribed to"},
      {"one PUBLISH of the largest length, instead of an answer to the connection", false,
       [](std::uint64_t piece) {
         if (piece == 0) return HostileBroker::publishHeader(kLargestLength);
         return piece * kMiB < kLargestLength ? std::string(kMiB, '\0') : std::string();
       },
       kLargestLength, kLargestLength, "KiB unasked, more than a broker answers with"},
      {"one small QoS 0 publish", true,
       [](std::uint64_t piece) {
         return piece == 0 ? HostileBroker::publish(0, 0, 16) : std::string();
       },
       0, 0, "sent a message nobody subscribed to"},
  };
}

TEST(TelemetryBoundsTest, WhatABrokerSendsUnaskedEndsTheConnectionBeforeMemoryGrows) {
  for (const Flood& flood : floods()) {
    SCOPED_TRACE(flood.what);
    HostileBroker broker(flood.acceptConnection, flood.script);
    ASSERT_NE(broker.port(), 0);
    const fs::path home =
        fs::temp_directory_path() / ("uhmnav-mqtt-flood-" + std::to_string(::getpid()));
    fs::remove_all(home);
    test::writeSettingsFile(home, test::telegramsEveryTick());
    test::GatewayProcess program(home, {"--mqtt", QString("127.0.0.1:%1").arg(broker.port())});
    ASSERT_TRUE(program.started());

    QElapsedTimer elapsed;
    elapsed.start();
    while (!broker.heardConnect() && elapsed.elapsed() < 10'000)
      QThread::msleep(5);
    ASSERT_TRUE(broker.heardConnect()) << program.out();
    // The program settled, its start's memory taken, before the broker answers.
    while (elapsed.elapsed() < 3'000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const long before = residentKiB(program.processId());
    broker.release();
    long highest = before;
    while (!broker.done() && elapsed.elapsed() < 20'000) {
      highest = std::max(highest, residentKiB(program.processId()));
      QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    highest = std::max(highest, residentKiB(program.processId()));
    // Told once the next try has begun (the status line comes with the retry's wait).
    while (program.out().find(flood.said) == std::string::npos && elapsed.elapsed() < 25'000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const std::string out = program.out();
    program.stop();
    fs::remove_all(home);

    EXPECT_TRUE(broker.closedByClient()) << out;
    EXPECT_LT(highest - before, allowedGrowthKiB(flood.largestPacket))
        << "KiB before " << before << ", at most " << highest;
    if (flood.wouldSend > 0) {
      EXPECT_LT(broker.bytesSent(), flood.wouldSend / 4);
    }
    EXPECT_NE(out.find(flood.said), std::string::npos) << out << "\nsent " << broker.bytesSent();
  }
}

}  // namespace
}  // namespace uhm
