// The telegrams' network side on real sockets (loopback): datagrams to each UDP destination,
// every TCP client served, and a client that stops reading dropped without holding anything up.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "event_loop_wait.h"
#include "platform/qt_telegram_network.h"

namespace uhm {
namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

bool waitFor(const std::function<bool()>& done, int timeoutMs = 3000) {
  return test::runEventsUntil(done, timeoutMs);
}

TEST(TelegramNetworkTest, DatagramsReachEveryDestination) {
  QUdpSocket first;
  QUdpSocket second;
  ASSERT_TRUE(first.bind(QHostAddress::LocalHost, 0));
  ASSERT_TRUE(second.bind(QHostAddress::LocalHost, 0));
  NetworkConfig config;
  config.udp = {{"127.0.0.1", first.localPort()}, {"localhost", second.localPort()}};
  QtTelegramNetwork network;
  std::string error;
  ASSERT_TRUE(network.start(config, error)) << error;
  network.send(bytesOf("$HEHDT,123.4,T*2F\r\n"));
  for (QUdpSocket* socket : {&first, &second}) {
    ASSERT_TRUE(waitFor([&] { return socket->hasPendingDatagrams(); }));
    QByteArray datagram(static_cast<qsizetype>(socket->pendingDatagramSize()), '\0');
    socket->readDatagram(datagram.data(), datagram.size());
    EXPECT_EQ(datagram.toStdString(), "$HEHDT,123.4,T*2F\r\n");
  }
}

TEST(TelegramNetworkTest, AnUnknownHostOrABusyPortIsSaidAndTheRestStillRuns) {
  QtTelegramNetwork busy;
  NetworkConfig first;
  first.tcpPort = 0;
  std::string error;
  ASSERT_TRUE(busy.start(first, error));
  NetworkConfig config;
  config.udp = {{"no-such-host.invalid", 10110}};
  config.tcpPort = busy.tcpPort();  // taken
  QtTelegramNetwork network;
  EXPECT_FALSE(network.start(config, error));
  EXPECT_NE(error.find("no-such-host.invalid"), std::string::npos) << error;
  EXPECT_NE(error.find("TCP port " + std::to_string(busy.tcpPort())), std::string::npos) << error;
  EXPECT_TRUE(network.running());
  network.send(bytesOf("x"));  // nothing to send to: no harm
}

TEST(TelegramNetworkTest, EveryTcpClientGetsTheLinesAndOneThatStopsReadingIsDropped) {
  NetworkConfig config;
  config.tcpPort = 0;  // any free port
  QtTelegramNetwork network;
  std::string error;
  ASSERT_TRUE(network.start(config, error)) << error;
  QTcpSocket reader;
  QTcpSocket stalled;
  // Qt would read it all into memory on the client's behalf: keep that to a trickle.
  stalled.setReadBufferSize(1024);
  stalled.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
  reader.connectToHost(QHostAddress::LocalHost, network.tcpPort());
  stalled.connectToHost(QHostAddress::LocalHost, network.tcpPort());
  ASSERT_TRUE(waitFor([&] { return network.clientCount() == 2; }));

  network.send(bytesOf("$HEHDT,001.0,T*00\r\n"));
  ASSERT_TRUE(waitFor([&] { return reader.bytesAvailable() >= 19; }));
  EXPECT_EQ(reader.readAll().toStdString(), "$HEHDT,001.0,T*00\r\n");

  // A flood the stalled client never reads: it is dropped, and every send returns at once.
  const std::string line(100, 'x');
  std::size_t readBack = 0;
  QElapsedTimer elapsed;
  elapsed.start();
  for (int i = 0; i < 20000 && network.droppedClients() == 0; ++i) {
    network.send(bytesOf(line));
    if (i % 50 == 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      readBack += static_cast<std::size_t>(reader.readAll().size());
    }
  }
  EXPECT_EQ(network.droppedClients(), 1);
  EXPECT_EQ(network.clientCount(), 1);
  EXPECT_LT(elapsed.elapsed(), 10000);
  EXPECT_EQ(reader.state(), QAbstractSocket::ConnectedState);  // the stalled one went
  // The reading client is still served.
  network.send(bytesOf("$HEHDT,002.0,T*00\r\n"));
  QByteArray tail;
  ASSERT_TRUE(waitFor([&] {
    tail += reader.readAll();
    tail = tail.right(64);
    return tail.endsWith("$HEHDT,002.0,T*00\r\n");
  }));
  EXPECT_GT(readBack, 0u);
}

// The descriptors this process holds.
int openDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// More connections than the server serves: the first ones are served, the rest closed at once
// and counted, so no flood of connections holds the program's descriptors.
TEST(TelegramNetworkTest, ConnectionsPastTheLimitAreClosedAtOnce) {
  NetworkConfig config;
  config.tcpPort = 0;
  config.tcpAddress = "127.0.0.1";
  config.tcpClients = 3;
  QtTelegramNetwork network;
  std::string error;
  ASSERT_TRUE(network.start(config, error)) << error;
  std::vector<std::unique_ptr<QTcpSocket>> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(std::make_unique<QTcpSocket>());
    clients.back()->connectToHost(QHostAddress::LocalHost, network.tcpPort());
    ASSERT_TRUE(waitFor([&] { return network.clientCount() == i + 1; }));
  }
  const int held = openDescriptors();
  for (int i = 0; i < 40; ++i) {
    clients.push_back(std::make_unique<QTcpSocket>());
    clients.back()->connectToHost(QHostAddress::LocalHost, network.tcpPort());
  }
  ASSERT_TRUE(waitFor([&] { return network.refusedClients() == 40; }));
  EXPECT_EQ(network.clientCount(), 3);
  // Closed by the server: each refused client sees its connection end.
  EXPECT_TRUE(waitFor([&] {
    return std::all_of(clients.begin() + 3, clients.end(), [](const auto& c) {
      return c->state() == QAbstractSocket::UnconnectedState;
    });
  }));
  for (auto it = clients.begin() + 3; it != clients.end(); ++it)
    (*it)->close();
  QCoreApplication::processEvents();
  EXPECT_LE(openDescriptors(), held + 2);
  network.send(bytesOf("$HEHDT,003.0,T*00\r\n"));
  ASSERT_TRUE(waitFor([&] { return clients.front()->bytesAvailable() >= 19; }));

  // An address that is not one of this machine's is said.
  config.tcpAddress = "not-an-address";
  QtTelegramNetwork nowhere;
  error.clear();
  EXPECT_FALSE(nowhere.start(config, error));
  EXPECT_NE(error.find("not-an-address"), std::string::npos) << error;
}

}  // namespace
}  // namespace uhm
