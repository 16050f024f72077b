// Ports on the network through the port interface the program uses, on real loopback
// sockets: a raw device server's port, one with RFC 2217 com-port control (a server of the
// test's own that answers as a device server does, or holds its rate), a connection that drops
// and comes back, a host that refuses, and NMEA sentences heard on a UDP port.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "event_loop_wait.h"
#include "loopback_listener.h"
#include "platform/qt_network_port.h"
#include "platform/qt_serial_ports.h"
#include "protocol/telnet.h"

namespace uhm {
namespace {

using namespace std::chrono_literals;

using Bytes = std::vector<std::uint8_t>;

bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
  return test::runEventsUntil(done, timeoutMs);
}

// A device server's port on loopback: takes one client at a time, keeps what it was sent and
// sends what it is given. With com-port control it reads the telnet layer and answers each
// line setting as a server does: with the value it now holds.
class DeviceServer {
 public:
  explicit DeviceServer(bool comPortControl) : comPort_(comPortControl) {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      client_ = server_.nextPendingConnection();
      ++connections;
      QObject::connect(client_, &QTcpSocket::readyRead, [this] { take(); });
    });
  }
  std::string url() const {
    return std::string(comPort_ ? "rfc2217" : "tcp") +
           "://127.0.0.1:" + std::to_string(server_.serverPort());
  }
  void send(const Bytes& data) {
    Bytes wire;
    if (comPort_) {
      telnet::appendEscaped(data, wire);
    } else {
      wire = data;
    }
    client_->write(reinterpret_cast<const char*>(wire.data()), static_cast<qint64>(wire.size()));
  }
  void dropClient() {
    client_->abort();
    client_ = nullptr;
  }
  void close() { server_.close(); }
  bool listenAgain(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }
  quint16 port() const { return server_.serverPort(); }

  Bytes received;
  std::vector<std::pair<int, Bytes>> settings;  // com-port command, value
  int connections = 0;

 private:
  void take() {
    const QByteArray bytes = client_->readAll();
    const std::span raw(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                        static_cast<std::size_t>(bytes.size()));
    if (!comPort_) {
      received.insert(received.end(), raw.begin(), raw.end());
      return;
    }
    std::vector<telnet::OptionEvent> events;
    reader_.feed(raw, received, events);
    for (const telnet::OptionEvent& event : events) {
      if (event.verb != telnet::kSb || event.option != telnet::kComPort || event.payload.empty())
        continue;
      const int command = event.payload[0];
      Bytes value(event.payload.begin() + 1, event.payload.end());
      settings.emplace_back(command, value);
      Bytes answer = {telnet::kIac, telnet::kSb, telnet::kComPort,
                      static_cast<std::uint8_t>(command + 100)};
      telnet::appendEscaped(value, answer);
      answer.insert(answer.end(), {telnet::kIac, telnet::kSe});
      client_->write(reinterpret_cast<const char*>(answer.data()),
                     static_cast<qint64>(answer.size()));
    }
  }

  bool comPort_;
  QTcpServer server_;
  QTcpSocket* client_ = nullptr;
  telnet::Reader reader_;
};

Bytes readAll(SerialPorts& ports, PortSlot slot) {
  Bytes out(static_cast<std::size_t>(ports.bytesWaiting(slot)));
  out.resize(static_cast<std::size_t>(ports.readBytes(slot, out)));
  return out;
}

bool saidSomething(std::vector<std::string>& said, SerialPorts& ports, PortSlot slot,
                   const std::string& text) {
  for (std::string& notice : ports.takeNotices(slot))
    said.push_back(std::move(notice));
  return std::any_of(said.begin(), said.end(), [&](const std::string& notice) {
    return notice.find(text) != std::string::npos;
  });
}

// What the port brings until it has brought at least `count` bytes (or a few seconds went).
Bytes readAtLeast(SerialPorts& ports, PortSlot slot, std::size_t count) {
  Bytes got;
  waitFor([&] {
    const Bytes more = readAll(ports, slot);
    got.insert(got.end(), more.begin(), more.end());
    return got.size() >= count;
  });
  return got;
}

const Bytes kFrameWithFf = {0xAA, 0x55, 0xFF, 0x10, 0xFF, 0xFF, 0x0D, 0x00};

TEST(NetworkPortTest, RawAndComPortServersCarryBinaryFramesBothWays) {
  for (const bool comPort : {false, true}) {
    SCOPED_TRACE(comPort ? "rfc2217" : "raw");
    DeviceServer server(comPort);
    QtSerialPorts ports;
    ASSERT_TRUE(ports.open(PortSlot::Sensor, server.url(), LineSettings{}));  // never waits
    EXPECT_TRUE(ports.isOpen(PortSlot::Sensor));
    std::vector<std::string> said;
    ASSERT_TRUE(waitFor([&] { return saidSomething(said, ports, PortSlot::Sensor, "connected"); }));
    EXPECT_EQ(said.front(), server.url() + ": connected");
    ASSERT_TRUE(waitFor([&] { return server.connections == 1; }));

    server.send(kFrameWithFf);
    EXPECT_EQ(readAtLeast(ports, PortSlot::Sensor, kFrameWithFf.size()),
              kFrameWithFf);  // no option traffic among the data
    ports.writeBytes(PortSlot::Sensor, kFrameWithFf);
    ASSERT_TRUE(waitFor([&] { return server.received.size() >= kFrameWithFf.size(); }));
    EXPECT_EQ(server.received, kFrameWithFf);
    if (comPort) {
      // At the connection the line the port was opened with: 19200, 8, none, 1, with flow
      // control, DTR and RTS off.
      ASSERT_TRUE(waitFor([&] { return server.settings.size() >= 8; }));
      EXPECT_EQ(server.settings[0], (std::pair<int, Bytes>{1, {0x00, 0x00, 0x4B, 0x00}}));
      EXPECT_EQ(server.settings[1], (std::pair<int, Bytes>{2, {8}}));
      EXPECT_EQ(server.settings[6], (std::pair<int, Bytes>{5, {9}}));   // DTR off
      EXPECT_EQ(server.settings[7], (std::pair<int, Bytes>{5, {12}}));  // RTS off
    }
  }
}

// A com-port server on a thread of its own, as across a slow link: it answers every line
// setting with the value it holds, its rate fixed at `heldBaud` when set, `answerDelay` after
// the request came (the round trip of a satellite link or a loaded router).
class ThreadedComPortServer {
 public:
  explicit ThreadedComPortServer(std::optional<std::uint32_t> heldBaud,
                                 std::chrono::milliseconds answerDelay = {})
      : heldBaud_(heldBaud), answerDelay_(answerDelay) {
    const test::LoopbackListener listener = test::listenOnLoopback(1);
    EXPECT_NE(listener.port, 0);
    listener_ = listener.descriptor;
    port_ = listener.port;
    thread_ = std::thread([this] { serve(); });
  }
  ~ThreadedComPortServer() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }
  std::string url() const { return "rfc2217://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::pair<int, Bytes>> settings() {
    const std::lock_guard lock(mutex_);
    return settings_;
  }
  int answersSent() const { return answersSent_; }

 private:
  void serve() {
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    timeval wait{0, 100000};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    telnet::Reader reader;
    while (!stop_) {
      std::uint8_t buffer[512];
      const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got == 0) break;
      if (got < 0) continue;
      Bytes data;
      std::vector<telnet::OptionEvent> events;
      reader.feed(std::span(buffer, static_cast<std::size_t>(got)), data, events);
      std::this_thread::sleep_for(answerDelay_);
      for (const telnet::OptionEvent& event : events) {
        if (event.verb != telnet::kSb || event.payload.empty()) continue;
        const int command = event.payload[0];
        Bytes value(event.payload.begin() + 1, event.payload.end());
        {
          const std::lock_guard lock(mutex_);
          settings_.emplace_back(command, value);
        }
        if (command == 1 && heldBaud_) {
          value = {static_cast<std::uint8_t>(*heldBaud_ >> 24),
                   static_cast<std::uint8_t>(*heldBaud_ >> 16),
                   static_cast<std::uint8_t>(*heldBaud_ >> 8),
                   static_cast<std::uint8_t>(*heldBaud_)};
        }
        Bytes answer = {telnet::kIac, telnet::kSb, telnet::kComPort,
                        static_cast<std::uint8_t>(command + 100)};
        telnet::appendEscaped(value, answer);
        answer.insert(answer.end(), {telnet::kIac, telnet::kSe});
        static_cast<void>(::send(client, answer.data(), answer.size(), MSG_NOSIGNAL));
        ++answersSent_;
      }
    }
    ::close(client);
  }

  std::optional<std::uint32_t> heldBaud_;
  std::chrono::milliseconds answerDelay_;
  std::atomic<int> answersSent_{0};
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::pair<int, Bytes>> settings_;
  std::thread thread_;
};

// A rate change is asked of the server and never waited for, however slow its answer: the
// program's thread goes on at once, an answer that comes late is taken when it comes, and a
// refusal is told then with the line the server holds.
TEST(NetworkPortTest, ARateChangeIsAskedAndTheServersAnswerTakenWhenItComes) {
  struct Case {
    const char* what;
    std::optional<std::uint32_t> heldBaud;
    std::chrono::milliseconds answerDelay;
    NetworkPort::LineState answered;
  };
  const Case cases[] = {
      {"a server on loopback", std::nullopt, 0ms, NetworkPort::LineState::Set},
      {"a server 800 ms away", std::nullopt, 800ms, NetworkPort::LineState::Set},
      {"a server 800 ms away that holds its rate", 19200, 800ms, NetworkPort::LineState::Refused},
  };
  LineSettings faster;
  faster.baud = 38400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThreadedComPortServer server(c.heldBaud, c.answerDelay);
    const PortAddressParse address = parsePortAddress(server.url());
    ASSERT_TRUE(address.address);
    QElapsedTimer clock;
    clock.start();
    NetworkPort port(*address.address, LineSettings{}, [&clock] { return clock.elapsed(); });
    ASSERT_TRUE(port.start());
    // The line asked at the connection, the server's own.
    ASSERT_TRUE(waitFor([&] { return port.lineState() == NetworkPort::LineState::Set; }));
    const int answersBefore = server.answersSent();

    port.setLine(faster);
    if (c.answerDelay > 0ms) {
      // Back before the server has answered: nothing waited for it.
      EXPECT_EQ(server.answersSent(), answersBefore);
      EXPECT_EQ(port.lineState(), NetworkPort::LineState::Asked);
    }
    ASSERT_TRUE(waitFor([&] { return port.lineState() != NetworkPort::LineState::Asked; }));
    EXPECT_EQ(port.lineState(), c.answered);
    const std::vector<std::string> said = port.takeNotices();
    const bool refusalSaid = std::any_of(said.begin(), said.end(), [](const std::string& line) {
      return line.find("the server refused 38400,8,N,1 and holds 19200,8,N,1") != std::string::npos;
    });
    EXPECT_EQ(refusalSaid, c.answered == NetworkPort::LineState::Refused);
    EXPECT_EQ(server.settings().at(8), (std::pair<int, Bytes>{1, {0x00, 0x00, 0x96, 0x00}}));
  }

  // Raw: the rate is the server's business, so it is always held.
  DeviceServer raw(false);
  QtSerialPorts ports;
  ASSERT_TRUE(ports.open(PortSlot::Output, raw.url(), LineSettings{}));
  EXPECT_TRUE(ports.setLineSettings(PortSlot::Output, faster));
}

TEST(NetworkPortTest, ADroppedConnectionIsTriedAgainWithLongerWaits) {
  DeviceServer server(false);
  QtSerialPorts ports;
  ASSERT_TRUE(ports.open(PortSlot::Sensor, server.url(), LineSettings{}));
  std::vector<std::string> said;
  ASSERT_TRUE(waitFor([&] { return server.connections == 1; }));
  server.dropClient();
  ASSERT_TRUE(
      waitFor([&] { return saidSomething(said, ports, PortSlot::Sensor, "retrying in 1 s"); }));
  ASSERT_TRUE(waitFor([&] { return server.connections == 2; }, 3000));
  EXPECT_TRUE(saidSomething(said, ports, PortSlot::Sensor, "connected again"));
  EXPECT_TRUE(ports.isOpen(PortSlot::Sensor));  // to the program, a line that went quiet

  // Nobody listening: refused, then waits of 2 s and 4 s (the connection did not hold).
  const quint16 port = server.port();
  server.dropClient();
  server.close();
  said.clear();
  ASSERT_TRUE(waitFor(
      [&] { return saidSomething(said, ports, PortSlot::Sensor, "refused; retrying in 4 s"); },
      9000));
  EXPECT_TRUE(saidSomething(said, ports, PortSlot::Sensor, "connection lost"));
  EXPECT_TRUE(saidSomething(said, ports, PortSlot::Sensor, "connection refused; retrying in"));
  // Bytes for a connection that is not there are dropped whole, never kept for later.
  ports.writeBytes(PortSlot::Sensor, kFrameWithFf);
  EXPECT_EQ(ports.droppedWrites(PortSlot::Sensor), 1);

  ASSERT_TRUE(server.listenAgain(port));
  ASSERT_TRUE(waitFor([&] { return server.connections == 3; }, 6000));
  EXPECT_TRUE(
      waitFor([&] { return saidSomething(said, ports, PortSlot::Sensor, "connected again"); }));
}

// The memory this process holds, in KiB.
long residentKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// A device server that asks and asks (IAC DO ECHO, as fast as the socket takes it) and never
// reads a byte of the answers, on a thread of its own so its writes never wait for ours.
class OptionFlood {
 public:
  OptionFlood() {
    const test::LoopbackListener listener = test::listenOnLoopback(1);
    EXPECT_NE(listener.port, 0);
    listener_ = listener.descriptor;
    port_ = listener.port;
    thread_ = std::thread([this] { run(); });
  }
  ~OptionFlood() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  quint16 port() const { return port_; }
  std::atomic<long long> sent{0};

 private:
  void run() {
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    const int small = 4096;  // our answers back up at once
    ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    std::vector<std::uint8_t> requests;
    for (int i = 0; i < 4096; ++i)
      requests.insert(requests.end(), {telnet::kIac, telnet::kDo, 1});  // DO ECHO
    // 64 MB at the most, or until we are cut off.
    while (!stop_ && sent < 64ll << 20) {
      const ssize_t n = ::send(client, requests.data(), requests.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += n;
    }
    ::close(client);
  }
  int listener_ = -1;
  quint16 port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(NetworkPortTest, AServerThatFloodsOptionRequestsAndNeverReadsIsDropped) {
  OptionFlood flood;
  PortAddress address;
  address.kind = PortKind::Rfc2217;
  address.host = "127.0.0.1";
  address.port = flood.port();
  QElapsedTimer clock;
  clock.start();
  NetworkPort port(address, LineSettings{}, [&clock] { return clock.elapsed(); });
  const long before = residentKib();
  ASSERT_TRUE(port.start());
  std::vector<std::string> said;
  std::int64_t mostWaiting = 0;
  const bool dropped = waitFor(
      [&] {
        mostWaiting = std::max(mostWaiting, port.pendingWrite());
        for (std::string& notice : port.takeNotices())
          said.push_back(std::move(notice));
        return std::any_of(said.begin(), said.end(), [](const std::string& line) {
          return line.find("dropped: the server asks more than it reads") != std::string::npos;
        });
      },
      10000);
  const long grown = residentKib() - before;
  ASSERT_TRUE(dropped) << (said.empty() ? "" : said.back()) << " after " << flood.sent << " bytes";
  EXPECT_LE(mostWaiting, NetworkPort::kMaxPendingAnswers);
  EXPECT_LT(grown, 32 * 1024) << "KiB grown while the server flooded";
  EXPECT_NE(said.back().find("; retrying in 1 s"), std::string::npos) << said.back();
}

// A server whose side of the connection is gone (rebooted, or a cut the probes do not see)
// sends nothing ever again: a sensor's connection silent past its time is made again, and the
// server hears a new connection. An output port's, silent by nature, is kept.
TEST(NetworkPortTest, ASilentSensorConnectionIsMadeAgain) {
  DeviceServer server(false);
  const PortAddressParse address = parsePortAddress(server.url());
  ASSERT_TRUE(address.address.has_value());
  QElapsedTimer clock;
  clock.start();
  NetworkPort sensor(
      *address.address, LineSettings{}, [&clock] { return clock.elapsed(); }, 400);
  ASSERT_TRUE(sensor.start());
  ASSERT_TRUE(waitFor([&] { return server.connections == 1; }));
  server.send({0xEF, 0xFE});  // heard: the silence starts again
  ASSERT_TRUE(waitFor([&] { return sensor.bytesWaiting() == 2; }));
  const bool again = waitFor([&] { return server.connections == 2; }, 5000);
  std::vector<std::string> said = sensor.takeNotices();
  ASSERT_TRUE(again) << (said.empty() ? "nothing said" : said.back());
  EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& line) {
    return line.find(": nothing heard for 1 s: connecting again; retrying in 1 s") !=
           std::string::npos;
  })) << (said.empty() ? "" : said.back());

  NetworkPort output(*address.address, LineSettings{}, [&clock] { return clock.elapsed(); });
  ASSERT_TRUE(output.start());
  ASSERT_TRUE(waitFor([&] { return server.connections == 3; }));
  waitFor([] { return false; }, 1000);
  EXPECT_TRUE(output.connected());
}

// rfc2217:// pointed at a raw port: the server never answers an option. That is said, and the
// connection is raw from then on, so the sensor's 0xFF bytes come through and ours go out as
// they are.
TEST(NetworkPortTest, ARawPortOpenedAsRfc2217IsToldAndTakenAsRaw) {
  DeviceServer server(false);
  const std::string url = "rfc2217://127.0.0.1:" + std::to_string(server.port());
  QtSerialPorts ports;
  ASSERT_TRUE(ports.open(PortSlot::Sensor, url, LineSettings{}));
  std::vector<std::string> said;
  ASSERT_TRUE(waitFor(
      [&] { return saidSomething(said, ports, PortSlot::Sensor, "does not speak RFC 2217"); },
      4000));
  const std::size_t greeting = server.received.size();
  EXPECT_GT(greeting, 0u);  // what went before it was known
  server.send(kFrameWithFf);
  EXPECT_EQ(readAtLeast(ports, PortSlot::Sensor, kFrameWithFf.size()), kFrameWithFf);
  ports.writeBytes(PortSlot::Sensor, kFrameWithFf);
  ASSERT_TRUE(waitFor([&] { return server.received.size() >= greeting + kFrameWithFf.size(); }));
  EXPECT_EQ(
      Bytes(server.received.begin() + static_cast<std::ptrdiff_t>(greeting), server.received.end()),
      kFrameWithFf);  // not escaped, and no more telnet
  EXPECT_TRUE(ports.setLineSettings(PortSlot::Sensor, LineSettings{}));  // the server's now
}

// A device server whose port another client holds takes the connection, says so in a line and
// closes: what it said is told, not a bare "connection lost".
TEST(NetworkPortTest, WhatAServerSaysWhenItTurnsUsAwayIsTold) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  QObject::connect(&server, &QTcpServer::newConnection, [&server] {
    QTcpSocket* client = server.nextPendingConnection();
    client->write("Port already in use\r\n");
    client->disconnectFromHost();
  });
  QtSerialPorts ports;
  ASSERT_TRUE(
      ports.open(PortSlot::Sensor, "tcp://127.0.0.1:" + std::to_string(server.serverPort()), {}));
  std::vector<std::string> said;
  EXPECT_TRUE(waitFor([&] {
    return saidSomething(said, ports, PortSlot::Sensor,
                         "connection lost (the server said \"Port already in use\"); retrying in "
                         "1 s");
  })) << (said.empty() ? "" : said.back());
}

// IPv6: a device server on ::1 carries the frames as on 127.0.0.1, a UDP port listens on ::1,
// and telegrams reach an IPv6 destination beside an IPv4 one.
TEST(NetworkPortTest, IPv6AddressesWork) {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHostIPv6, 0)) GTEST_SKIP() << "no IPv6 on this machine";
  QTcpSocket* client = nullptr;
  QObject::connect(&server, &QTcpServer::newConnection,
                   [&] { client = server.nextPendingConnection(); });
  QtSerialPorts ports;
  ASSERT_TRUE(ports.open(PortSlot::Sensor, "tcp://[::1]:" + std::to_string(server.serverPort()),
                         LineSettings{}));
  ASSERT_TRUE(waitFor([&] { return client != nullptr; }));
  client->write(reinterpret_cast<const char*>(kFrameWithFf.data()),
                static_cast<qint64>(kFrameWithFf.size()));
  EXPECT_EQ(readAtLeast(ports, PortSlot::Sensor, kFrameWithFf.size()), kFrameWithFf);

  QUdpSocket probe;
  ASSERT_TRUE(probe.bind(QHostAddress::LocalHostIPv6, 0));
  const quint16 port = probe.localPort();
  probe.close();
  ASSERT_TRUE(ports.open(PortSlot::Output, "udp://[::1]:" + std::to_string(port), {}));
  QUdpSocket gyro;
  gyro.writeDatagram("$HEHDT,1.0,T*00\r\n", QHostAddress::LocalHostIPv6, port);
  EXPECT_TRUE(waitFor([&] { return ports.bytesWaiting(PortSlot::Output) > 0; }));
}

TEST(NetworkPortTest, AnUnknownHostIsSaidAndTriedAgain) {
  QtSerialPorts ports;
  ASSERT_TRUE(ports.open(PortSlot::Sensor, "tcp://no-such-host.invalid:4001", LineSettings{}));
  std::vector<std::string> said;
  ASSERT_TRUE(waitFor([&] {
    return saidSomething(said, ports, PortSlot::Sensor, "host not found; retrying in 1 s");
  }));
  EXPECT_EQ(said.front(), "tcp://no-such-host.invalid:4001: host not found; retrying in 1 s");
}

TEST(NetworkPortTest, SentencesHeardOnAUdpPortAreRead) {
  QUdpSocket probe;
  ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
  const quint16 port = probe.localPort();
  probe.close();  // a free port to listen on
  QtSerialPorts ports;
  ASSERT_TRUE(ports.open(PortSlot::Output, "udp://127.0.0.1:" + std::to_string(port), {}));
  QUdpSocket gyro;
  const std::string sentence = "$HEHDT,123.4,T*2F\r\n";
  gyro.writeDatagram(sentence.data(), static_cast<qint64>(sentence.size()), QHostAddress::LocalHost,
                     port);
  Bytes got;
  ASSERT_TRUE(waitFor([&] {
    const Bytes more = readAll(ports, PortSlot::Output);
    got.insert(got.end(), more.begin(), more.end());
    return got.size() >= sentence.size();
  }));
  EXPECT_EQ(std::string(got.begin(), got.end()), sentence);

  // The port is ours alone: a program that asks to share it (SO_REUSEADDR, as one of another
  // user's would to take the reference's sentences) is refused.
  QUdpSocket thief;
  EXPECT_FALSE(thief.bind(QHostAddress::LocalHost, port,
                          QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));

  // Its port taken: the open fails and says why.
  QtSerialPorts other;
  QUdpSocket holder;
  ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0));
  EXPECT_FALSE(other.open(PortSlot::Output,
                          "udp://not-an-address:" + std::to_string(holder.localPort()), {}));
  EXPECT_NE(other.takeNotices(PortSlot::Output).at(0).find("cannot listen"), std::string::npos);
}

}  // namespace
}  // namespace uhm
