// The Signal K output's network side on real sockets (loopback): a datagram per delta, a line
// per delta to each server connected on TCP, each new reader greeted first and alone, a name
// that cannot be found tried again quietly, and the comings and goings said once.
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QUdpSocket>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "event_loop_wait.h"
#include "platform/qt_signalk_network.h"

namespace uhm {
namespace {

bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
  return test::runEventsUntil(done, timeoutMs);
}

std::vector<std::string> datagrams(QUdpSocket& socket) {
  std::vector<std::string> got;
  while (socket.hasPendingDatagrams()) {
    QByteArray datagram(static_cast<qsizetype>(socket.pendingDatagramSize()), '\0');
    socket.readDatagram(datagram.data(), datagram.size());
    got.push_back(datagram.toStdString());
  }
  return got;
}

// Reads what `socket` has until it holds `lines` whole lines.
std::string readLines(QTcpSocket& socket, int lines) {
  std::string text;
  waitFor([&] {
    text += socket.readAll().toStdString();
    return std::count(text.begin(), text.end(), '\n') >= lines;
  });
  return text;
}

bool saidOnce(const std::vector<std::string>& news, const std::string& text) {
  return std::count_if(news.begin(), news.end(), [&](const std::string& line) {
           return line.find(text) != std::string::npos;
         }) == 1;
}

TEST(SignalKNetworkTest, EachDestinationIsGreetedOnceItIsKnownThenGetsEveryDelta) {
  QUdpSocket byAddress;
  QUdpSocket byName;
  ASSERT_TRUE(byAddress.bind(QHostAddress::LocalHost, 0));
  ASSERT_TRUE(byName.bind(QHostAddress::LocalHost, 0));
  NetworkConfig config;
  config.udp = {{"127.0.0.1", byAddress.localPort()}, {"localhost", byName.localPort()}};
  QtSignalKNetwork network;
  std::string error;
  ASSERT_TRUE(network.start(config, error)) << error;
  // The name is looked up in the background: the address is known at once.
  ASSERT_TRUE(network.newReaders());
  const std::vector<std::string> greeting = {R"({"meta":1})", R"({"meta":2})"};
  network.greet(greeting);
  ASSERT_TRUE(waitFor([&] { return network.newReaders(); }));  // the name found
  network.greet(greeting);
  EXPECT_FALSE(network.newReaders());
  network.send(R"({"values":1})");

  std::vector<std::string> first;
  std::vector<std::string> second;
  ASSERT_TRUE(waitFor([&] {
    for (const std::string& d : datagrams(byAddress))
      first.push_back(d);
    for (const std::string& d : datagrams(byName))
      second.push_back(d);
    return first.size() >= 3 && second.size() >= 3;
  }));
  const std::vector<std::string> expected = {R"({"meta":1})", R"({"meta":2})", R"({"values":1})"};
  EXPECT_EQ(first, expected);  // greeted once, though the greeting went twice
  EXPECT_EQ(second, expected);
  EXPECT_TRUE(network.takeNews().empty());
}

TEST(SignalKNetworkTest, EachServerOnTcpIsGreetedAloneAndItsComingAndGoingSaidOnce) {
  NetworkConfig config;
  config.tcpPort = 0;  // any free port
  config.tcpAddress = "127.0.0.1";
  QtSignalKNetwork network;
  std::string error;
  ASSERT_TRUE(network.start(config, error)) << error;
  QTcpSocket first;
  first.connectToHost(QHostAddress::LocalHost, network.tcpPort());
  ASSERT_TRUE(waitFor([&] { return network.newReaders(); }));
  network.greet(std::vector<std::string>{"hello 1"});
  network.send("delta 1");
  EXPECT_EQ(readLines(first, 2), "hello 1\ndelta 1\n");

  QTcpSocket second;
  second.connectToHost(QHostAddress::LocalHost, network.tcpPort());
  ASSERT_TRUE(waitFor([&] { return network.newReaders(); }));
  network.greet(std::vector<std::string>{"hello 2"});
  network.send("delta 2");
  EXPECT_EQ(readLines(second, 2), "hello 2\ndelta 2\n");
  EXPECT_EQ(readLines(first, 1), "delta 2\n");  // not greeted again

  first.disconnectFromHost();
  ASSERT_TRUE(waitFor([&] { return network.clientCount() == 1; }));
  network.send("delta 3");
  std::vector<std::string> news = network.takeNews();
  EXPECT_EQ(news.size(), 3u) << ::testing::PrintToString(news);
  EXPECT_NE(news[0].find("server 127.0.0.1:"), std::string::npos) << news[0];
  EXPECT_NE(news[0].find(" connected on TCP"), std::string::npos) << news[0];
  EXPECT_NE(news[1].find(" connected on TCP"), std::string::npos) << news[1];
  EXPECT_TRUE(saidOnce(news, "went away"));

  // A port already taken is said; the rest runs.
  QtSignalKNetwork busy;
  NetworkConfig taken;
  taken.tcpPort = network.tcpPort();
  error.clear();
  EXPECT_FALSE(busy.start(taken, error));
  EXPECT_NE(error.find("TCP port " + std::to_string(network.tcpPort())), std::string::npos)
      << error;
  EXPECT_TRUE(busy.running());
}

// A gateway started before its network answers names: said once, tried again later and later,
// and the other destinations served meanwhile.
// A peer that connects and closes hundreds of times makes a line or two, not the status list:
// what is said of it keeps the panel's list readable and the journal under its limits.
TEST(SignalKNetworkTest, ChurnOfServerConnectionsIsSummarised) {
  NetworkConfig config;
  config.tcpPort = 0;
  config.tcpAddress = "127.0.0.1";
  QtSignalKNetwork network;
  std::string error;
  ASSERT_TRUE(network.start(config, error)) << error;
  std::vector<std::string> news;
  for (int i = 0; i < 200; ++i) {
    QTcpSocket churn;
    churn.connectToHost(QHostAddress::LocalHost, network.tcpPort());
    ASSERT_TRUE(churn.waitForConnected(2000));
    ASSERT_TRUE(waitFor([&] { return network.clientCount() == 1; }));
    churn.abort();
    ASSERT_TRUE(waitFor([&] { return network.clientCount() == 0; }));
    for (std::string& line : network.takeNews())
      news.push_back(std::move(line));
  }
  EXPECT_LE(news.size(), 5u);
  ASSERT_FALSE(news.empty());
  EXPECT_NE(news.front().find("server 127.0.0.1:"), std::string::npos) << news.front();
  EXPECT_NE(news.front().find(" connected on TCP"), std::string::npos) << news.front();
}

TEST(SignalKNetworkTest, ANameNotFoundIsSaidOnceAndTriedAgainQuietly) {
  QUdpSocket reader;
  ASSERT_TRUE(reader.bind(QHostAddress::LocalHost, 0));
  NetworkConfig config;
  config.udp = {{"no-such-host.invalid", 4123}, {"127.0.0.1", reader.localPort()}};
  QtSignalKNetwork network;
  std::string error;
  ASSERT_TRUE(network.start(config, error)) << error;
  std::vector<std::string> news;
  // The first look-up fails, then 1 s and 2 s later the next two.
  EXPECT_FALSE(waitFor(
      [&] {
        for (std::string& line : network.takeNews())
          news.push_back(std::move(line));
        return news.size() > 1;
      },
      3500));
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0], "UDP no-such-host.invalid: no such host yet; trying again");
  network.send("delta");
  ASSERT_TRUE(waitFor([&] { return reader.hasPendingDatagrams(); }));
  network.stop();  // no look-up answers after this
  EXPECT_FALSE(waitFor([&] { return !network.takeNews().empty(); }, 1500));
}

}  // namespace
}  // namespace uhm
