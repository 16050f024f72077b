// The Signal K output's cost: building a delta, and the output's share of the program's thread
// at its default rates (10 attitude deltas and 1 slow delta a second) with real sockets: a
// UDP destination and a server connected on TCP, read by a thread of its own.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QUdpSocket>
#include <atomic>
#include <cmath>
#include <ctime>
#include <thread>

#include "core/schedule.h"
#include "output/signalk_output.h"
#include "platform/qt_signalk_network.h"
#include "test_app.h"

namespace {

using namespace uhm;

SignalKReading aReading(std::int64_t when) {
  SignalKReading r;
  r.utcMilliseconds = when;
  r.source = "uhmnav.uHM-1234";
  r.heading = 123.45 + static_cast<double>(when % 3600) / 10.0;
  r.reference = SignalKReference::Magnetic;
  r.headingState = "magnetic";
  r.compassHeading = 121.0;
  r.pitch = -1.2;
  r.roll = 3.4;
  r.rateOfTurn = 6.0;
  r.heave = 0.12;
  r.temperature = 21.5;
  return r;
}

void BM_BuildAttitudeDelta(benchmark::State& state) {
  std::int64_t when = 1'797'338'096'789;
  SignalKPaths given = 0;
  for (auto _ : state) {
    SignalKDelta delta = signalKValuesDelta(aReading(when++), SignalKGroup::Attitude, given);
    given = delta.given;
    benchmark::DoNotOptimize(delta);
  }
}
BENCHMARK(BM_BuildAttitudeDelta);

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A server's TCP input: connects and reads every line, on a thread of its own.
class TcpReader {
 public:
  explicit TcpReader(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    thread_ = std::thread([this] {
      char buffer[8192];
      ssize_t n = 0;
      while ((n = ::read(fd_, buffer, sizeof buffer)) > 0)
        bytes_ += static_cast<std::size_t>(n);
    });
  }
  ~TcpReader() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  TcpReader(const TcpReader&) = delete;
  TcpReader& operator=(const TcpReader&) = delete;
  bool connected() const { return connected_; }
  std::size_t bytes() const { return bytes_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::atomic<std::size_t> bytes_{0};
  std::thread thread_;
};

// Each iteration is one second of the program's display ticks (22 of 46 ms) with the sensor's
// values changing, the clock moved on as it would be; the counter is this thread's processor
// time over those seconds, its event loop's socket work included.
void BM_SignalKOutputForASecond(benchmark::State& state) {
  test::TestApp t;
  QtSignalKNetwork network;
  QUdpSocket udpServer;  // a server's UDP input that keeps what it can
  udpServer.bind(QHostAddress::LocalHost, 0);
  t.app->signalK = &network;
  t.app->signalKConfig.network.udp = {{"127.0.0.1", udpServer.localPort()}};
  t.app->signalKConfig.network.tcpPort = 0;  // a free port
  t.app->signalKConfig.network.tcpAddress = "127.0.0.1";
  if (!startSignalK(*t.app)) {
    state.SkipWithError("the output did not start");
    return;
  }
  TcpReader reader(network.tcpPort());
  for (int i = 0; i < 100 && network.clientCount() == 0; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (!reader.connected() || network.clientCount() != 1) {
    state.SkipWithError("the TCP reader did not connect");
    return;
  }
  NavState& s = t.state();
  s.dataSource = DataSource::Uhm;
  s.uhmSerialNumber = 1234;
  s.linkState = LinkState::Flowing;
  s.headingState = HeadingState::Magnetic;
  s.givenValues = GivenAttitude | GivenHeave | GivenTemperature;
  s.turnRate.seeded = s.turnRate.measured = true;
  s.turnRate.degreesPerSecond = 6.0;
  double busy = 0.0;
  int seconds = 0;
  for (auto _ : state) {
    const double before = threadSeconds();
    for (int tick = 0; tick < 22; ++tick) {
      t.clock.monotonicMs += 46;
      t.clock.utcMs += 46;
      s.frameArrivalMs = t.clock.monotonicMs - 10;
      s.heading = static_cast<float>(std::fmod(0.276 * (seconds * 22 + tick), 360.0));
      s.pitch = static_cast<float>(tick % 7) - 3.0f;
      s.roll = static_cast<float>(tick % 5) - 2.0f;
      signalKTick(*t.app);
      QCoreApplication::processEvents();
    }
    busy += threadSeconds() - before;
    ++seconds;
  }
  state.counters["core_percent"] = 100.0 * busy / seconds;
  state.counters["tcp_bytes_per_s"] = static_cast<double>(reader.bytes()) / seconds;
  stopSignalK(*t.app);
}
BENCHMARK(BM_SignalKOutputForASecond)->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
