// The telegrams' network side on real sockets (loopback): datagrams to each UDP destination,
// every TCP client served, and a client that stops reading dropped without holding anything up.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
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
  // The name is looked up in the background: sent to from when it is known.
  for (QUdpSocket* socket : {&first, &second}) {
    ASSERT_TRUE(waitFor([&] {
      network.send(bytesOf("$HEHDT,123.4,T*2F\r\n"));
      return socket->hasPendingDatagrams();
    }));
    QByteArray datagram(static_cast<qsizetype>(socket->pendingDatagramSize()), '\0');
    socket->readDatagram(datagram.data(), datagram.size());
    EXPECT_EQ(datagram.toStdString(), "$HEHDT,123.4,T*2F\r\n");
  }
}

TEST(TelegramNetworkTest, AnIPv6DestinationIsSentToBesideAnIPv4One) {
  QUdpSocket v6;
  if (!v6.bind(QHostAddress::LocalHostIPv6, 0)) GTEST_SKIP() << "no IPv6 on this machine";
  QUdpSocket v4;
  ASSERT_TRUE(v4.bind(QHostAddress::LocalHost, 0));
  NetworkConfig config = parseNetworkFile("udp = 127.0.0.1:" + std::to_string(v4.localPort()) +
                                          "\nudp = [::1]:" + std::to_string(v6.localPort()) + "\n")
                             .config;
  ASSERT_EQ(config.udp.size(), 2u);
  QtTelegramNetwork network;
  std::string error;
  ASSERT_TRUE(network.start(config, error)) << error;
  for (QUdpSocket* socket : {&v4, &v6}) {
    EXPECT_TRUE(waitFor([&] {
      network.send(bytesOf("$HEHDT,123.4,T*2F\r\n"));
      return socket->hasPendingDatagrams();
    }));
  }
  EXPECT_NE(describeDestinations(config).find(", [::1]:" + std::to_string(v6.localPort())),
            std::string::npos);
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
  // A name is never waited for here: a resolver that does not answer held the start 10 s.
  QElapsedTimer started;
  started.start();
  EXPECT_FALSE(network.start(config, error));
  EXPECT_LT(started.elapsed(), 1000);
  EXPECT_NE(error.find("TCP port " + std::to_string(busy.tcpPort())), std::string::npos) << error;
  EXPECT_TRUE(network.running());
  network.send(bytesOf("x"));  // nothing to send to yet: no harm
  std::vector<std::string> news;
  ASSERT_TRUE(waitFor(
      [&] {
        for (std::string& line : network.takeNews())
          news.push_back(std::move(line));
        return !news.empty();
      },
      15000));
  EXPECT_EQ(news.front(), "UDP no-such-host.invalid: no such host yet; trying again");
}

// A client that stops reading: Qt would read it all into memory on its behalf, so that is kept
// to a trickle.
void stopReading(QTcpSocket& client) {
  client.setReadBufferSize(1024);
  client.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
}

// Sends a flood until a client is dropped (or 2 MB went); what `reader` read of it meanwhile.
std::size_t floodUntilDropped(QtTelegramNetwork& network, QTcpSocket* reader) {
  const std::string line(100, 'x');
  std::size_t readBack = 0;
  for (int i = 0; i < 20000 && network.droppedClients() == 0; ++i) {
    network.send(bytesOf(line));
    if (i % 50 == 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      if (reader != nullptr) readBack += static_cast<std::size_t>(reader->readAll().size());
    }
  }
  return readBack;
}

TEST(TelegramNetworkTest, EveryTcpClientGetsTheLinesAndOneThatStopsReadingIsDropped) {
  NetworkConfig config;
  config.tcpPort = 0;  // any free port
  QtTelegramNetwork network;
  std::string error;
  ASSERT_TRUE(network.start(config, error)) << error;
  QTcpSocket reader;
  QTcpSocket stalled;
  stopReading(stalled);
  reader.connectToHost(QHostAddress::LocalHost, network.tcpPort());
  stalled.connectToHost(QHostAddress::LocalHost, network.tcpPort());
  ASSERT_TRUE(waitFor([&] { return network.clientCount() == 2; }));

  network.send(bytesOf("$HEHDT,001.0,T*00\r\n"));
  ASSERT_TRUE(waitFor([&] { return reader.bytesAvailable() >= 19; }));
  EXPECT_EQ(reader.readAll().toStdString(), "$HEHDT,001.0,T*00\r\n");

  // A flood the stalled client never reads: it is dropped, and every send returns at once.
  QElapsedTimer elapsed;
  elapsed.start();
  const std::size_t readBack = floodUntilDropped(network, &reader);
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

// Whether a client connecting from `from` to the address `to` (127.0.0.2 is this machine's too,
// but not the loopback server's address) is served.
bool connectsFrom(const char* from, const char* to, quint16 port, QtTelegramNetwork& network) {
  QTcpSocket client;
  client.bind(QHostAddress(from), 0);
  client.connectToHost(QHostAddress(to), port);
  if (!client.waitForConnected(2000)) return false;
  // Accepted by the system, then taken or closed by the server: a served client hears the
  // telegrams, a refused one sees its connection end.
  const bool heard = waitFor([&] {
    network.send(bytesOf("$HEHDT,004.0,T*00\r\n"));
    return client.bytesAvailable() >= 19 || client.state() == QAbstractSocket::UnconnectedState;
  });
  return heard && client.bytesAvailable() >= 19;
}

// A port alone is this machine's only; 0.0.0.0 opens it to every address; an allow list keeps
// all but its own out. Each refusal is said, once a minute per peer, with the times since.
TEST(TelegramNetworkTest, OnlyTheClientsItsSettingsNameGetIn) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  const struct {
    const char* listen;
    const char* allow;  // empty: no list
    bool fromFirst;     // a client of 127.0.0.1 served
    bool fromSecond;    // one of 127.0.0.2, from 127.0.0.2, served
  } cases[] = {
      {"", "", true, false},  // the port alone
      {"0.0.0.0:", "", true, true},
      {"0.0.0.0:", "127.0.0.2", false, true},
      {"0.0.0.0:", "127.0.0.0/30", true, true},
  };
  for (const auto& c : cases) {
    NetworkFile file =
        parseNetworkFile(std::string("tcp = ") + c.listen + std::to_string(port) +
                         (*c.allow ? std::string("\nallow = ") + c.allow : "") + "\n");
    ASSERT_TRUE(file.errors.empty()) << file.errors.front();
    QtTelegramNetwork network;
    std::string error;
    ASSERT_TRUE(network.start(file.config, error)) << error;
    const std::string what = std::string(c.listen) + " allow " + c.allow;
    EXPECT_EQ(connectsFrom("127.0.0.1", "127.0.0.1", port, network), c.fromFirst) << what;
    EXPECT_EQ(connectsFrom("127.0.0.2", "127.0.0.2", port, network), c.fromSecond) << what;
  }

  // Refused three times from one address: one line, and the count when it is said again.
  NetworkConfig config =
      parseNetworkFile("tcp = " + std::to_string(port) + "\nallow = 10.0.0.0/8\n").config;
  QtTelegramNetwork network;
  std::string error;
  ASSERT_TRUE(network.start(config, error)) << error;
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(connectsFrom("127.0.0.1", "127.0.0.1", port, network));
  const std::vector<std::string> news = network.takeNews();
  EXPECT_EQ(news, (std::vector<std::string>{"TCP client 127.0.0.1 refused: not in the allow list "
                                            "of Configs/network.cfg"}));
  EXPECT_EQ(network.refusedClients(), 3);
}

TEST(TelegramNetworkTest, AClientRefusedForTheLimitOrDroppedIsSaid) {
  NetworkConfig config;
  config.tcpPort = 0;
  config.tcpAddress = "127.0.0.1";
  config.tcpClients = 1;
  QtTelegramNetwork network;
  std::string error;
  ASSERT_TRUE(network.start(config, error)) << error;
  QTcpSocket stalled;
  stopReading(stalled);
  stalled.connectToHost(QHostAddress::LocalHost, network.tcpPort());
  ASSERT_TRUE(waitFor([&] { return network.clientCount() == 1; }));
  QTcpSocket second;
  second.connectToHost(QHostAddress::LocalHost, network.tcpPort());
  ASSERT_TRUE(waitFor([&] { return network.refusedClients() == 1; }));
  floodUntilDropped(network, nullptr);
  ASSERT_EQ(network.droppedClients(), 1);
  const std::vector<std::string> news = network.takeNews();
  ASSERT_EQ(news.size(), 2u);
  EXPECT_EQ(news[0],
            "TCP client 127.0.0.1 refused: the most at once, 1, are served already (tcp-clients "
            "in Configs/network.cfg)");
  EXPECT_EQ(news[1].rfind("TCP client 127.0.0.1:", 0), 0u) << news[1];
  EXPECT_NE(news[1].find(" dropped: it stopped reading"), std::string::npos) << news[1];
  EXPECT_TRUE(network.takeNews().empty());  // each said once
}

}  // namespace
}  // namespace uhm
