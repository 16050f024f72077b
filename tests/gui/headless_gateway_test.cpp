// The program as a gateway with no screen: `uhmnav --headless` against the simulator, with no
// display and no Qt platform named, sending the heading as $HEHDT telegrams to a UDP socket and
// to a TCP client, its status lines on standard output, ended by SIGTERM.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "file_contents.h"
#include "gateway_process.h"
#include "pseudo_terminal.h"
#include "settings_file_writer.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

// Every line a well-formed $HEHDT sentence with its checksum and CR LF; the headings.
std::vector<double> headingsOf(const std::string& received) {
  const std::regex sentence(R"(\$HEHDT,(\d+\.\d),T\*([0-9A-F]{2})\r\n)");
  std::vector<double> headings;
  std::size_t covered = 0;
  for (std::sregex_iterator it(received.begin(), received.end(), sentence), end; it != end; ++it) {
    if (static_cast<std::size_t>(it->position()) != covered) return {};  // something else
    covered += static_cast<std::size_t>(it->length());
    const std::string body = "HEHDT," + (*it)[1].str() + ",T";
    unsigned checksum = 0;
    for (const char c : body)
      checksum ^= static_cast<unsigned char>(c);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", checksum);
    if ((*it)[2].str() != hex) return {};
    headings.push_back(std::stod((*it)[1].str()));
  }
  return headings;
}

// A TCP port of loopback nobody listens on, for the program to serve.
quint16 freeTcpPort() {
  QTcpServer probe;
  EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  return probe.serverPort();
}

using test::GatewayProcess;

TEST(HeadlessGatewayTest, TelegramsGoToUdpAndTcpWithNoDisplay) {
  const fs::path home =
      fs::temp_directory_path() / ("uhmnav-gateway-" + std::to_string(::getpid()));
  test::writeSettingsFile(home, test::telegramsEveryTick());
  // No serial output port at all: COM3 names nothing that exists.
  std::ofstream(home / "Configs" / "serialports.cfg") << "COM3=/nonexistent/ttyOUT\n";

  QUdpSocket udp;
  ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
  const quint16 tcpPort = freeTcpPort();

  GatewayProcess program(home, {"--udp", QString("127.0.0.1:%1").arg(udp.localPort()), "--tcp",
                                QString::number(tcpPort)});
  ASSERT_TRUE(program.started());

  QTcpSocket client;
  std::string viaUdp;
  std::string viaTcp;
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < 5000) {
    program.out();
    if (client.state() == QAbstractSocket::UnconnectedState) {
      client.connectToHost(QHostAddress::LocalHost, tcpPort);
    }
    client.waitForReadyRead(20);
    viaTcp += client.readAll().toStdString();
    while (udp.hasPendingDatagrams()) {
      QByteArray datagram(static_cast<qsizetype>(udp.pendingDatagramSize()), '\0');
      udp.readDatagram(datagram.data(), datagram.size());
      viaUdp += datagram.toStdString();
    }
  }
  EXPECT_EQ(program.stop(), 0);  // SIGTERM: the program's own shutdown
  const std::string out = program.out();
  fs::remove_all(home);

  EXPECT_NE(out.find(" uRT detected as datasource"), std::string::npos) << out;
  EXPECT_NE(out.find(" Telegrams NMEA $HEHDT at 20 Hz to UDP 127.0.0.1:" +
                     std::to_string(udp.localPort()) +
                     " and TCP 127.0.0.1:" + std::to_string(tcpPort) + " (this machine only"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" COM3 open Failed!"), std::string::npos) << out;
  // 20 a second (the display tick) for a few seconds, well formed, following the vessel.
  const std::vector<double> udpHeadings = headingsOf(viaUdp);
  EXPECT_GE(udpHeadings.size(), 40u) << viaUdp.substr(0, 200);
  const std::vector<double> tcpHeadings = headingsOf(viaTcp);
  EXPECT_GE(tcpHeadings.size(), 20u) << viaTcp.substr(0, 200);
  if (!udpHeadings.empty()) {
    EXPECT_NE(udpHeadings.front(), udpHeadings.back());
  }
}

// Destinations given on the command line are asked for: the telegrams reach them within a few
// seconds whatever the settings say of Auto Start, and the start says what goes where.
TEST(HeadlessGatewayTest, DestinationsGivenAreServedWhateverTheSettingsSay) {
  enum class Settings { None, AutoStartOff, AutoStartOn };
  for (const bool udp : {true, false}) {
    for (const Settings settings :
         {Settings::None, Settings::AutoStartOff, Settings::AutoStartOn}) {
      const std::string what = std::string(udp ? "udp" : "tcp") + " with settings " +
                               std::to_string(static_cast<int>(settings));
      const fs::path home = fs::temp_directory_path() /
                            ("uhmnav-asked-" + std::to_string(::getpid()) + "-" +
                             std::to_string(udp) + std::to_string(static_cast<int>(settings)));
      fs::remove_all(home);
      if (settings != Settings::None) {
        NavSettings saved = test::telegramsEveryTick();
        saved.outputAutoStart = settings == Settings::AutoStartOn ? 1 : 0;
        test::writeSettingsFile(home, saved);
        std::ofstream(home / "Configs" / "serialports.cfg") << "COM3=/nonexistent/ttyOUT\n";
      }
      QUdpSocket receiver;
      ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
      const quint16 tcpPort = freeTcpPort();
      const QString destination =
          udp ? QString("127.0.0.1:%1").arg(receiver.localPort()) : QString::number(tcpPort);
      GatewayProcess gateway(home, {udp ? "--udp" : "--tcp", destination});
      ASSERT_TRUE(gateway.started());

      QTcpSocket client;
      std::string received;
      QElapsedTimer elapsed;
      elapsed.start();
      // The simulator and the link take a second or two; then 3 s for the first telegrams.
      while (elapsed.elapsed() < 6000 && headingsOf(received).size() < 3) {
        gateway.out();
        if (!udp && client.state() == QAbstractSocket::UnconnectedState) {
          client.connectToHost(QHostAddress::LocalHost, tcpPort);
        }
        client.waitForReadyRead(20);
        received += client.readAll().toStdString();
        receiver.waitForReadyRead(20);
        while (receiver.hasPendingDatagrams()) {
          QByteArray datagram(static_cast<qsizetype>(receiver.pendingDatagramSize()), '\0');
          receiver.readDatagram(datagram.data(), datagram.size());
          received += datagram.toStdString();
        }
      }
      EXPECT_EQ(gateway.stop(), 0) << what;
      const std::string out = gateway.out();
      fs::remove_all(home);
      const std::string rate = settings == Settings::None ? "10 Hz" : "20 Hz";
      const std::string where = udp ? "UDP 127.0.0.1:" + std::to_string(receiver.localPort())
                                    : "TCP 127.0.0.1:" + std::to_string(tcpPort);
      EXPECT_NE(out.find(" Telegrams NMEA $HEHDT at " + rate + " to " + where), std::string::npos)
          << what << "\n"
          << out;
      EXPECT_GE(headingsOf(received).size(), 3u) << what << "\n" << received.substr(0, 200);
    }
  }
}

// A new installation logs from the start with nothing set: the day's file in LogData/.
TEST(HeadlessGatewayTest, LoggingWorksOnAnEmptyHome) {
  const fs::path home = fs::temp_directory_path() / ("uhmnav-log-" + std::to_string(::getpid()));
  fs::remove_all(home);
  GatewayProcess gateway(home, {"--log"});
  ASSERT_TRUE(gateway.started());
  QElapsedTimer elapsed;
  elapsed.start();
  std::vector<fs::path> logs;
  std::string text;
  while (elapsed.elapsed() < 8000) {
    QThread::msleep(100);
    gateway.out();
    logs.clear();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(home / "LogData", error))
      logs.push_back(entry.path());
    if (logs.size() == 1) text = test::fileContents(logs.front());
    if (std::count(text.begin(), text.end(), '\n') >= 12) break;  // the header and 3 records
  }
  EXPECT_EQ(gateway.stop(), 0);
  fs::remove_all(home);
  ASSERT_EQ(logs.size(), 1u) << gateway.out();
  EXPECT_TRUE(
      std::regex_match(logs.front().filename().string(), std::regex(R"(\d{4}-\d{2}-\d{2}\.csv)")))
      << logs.front();
  EXPECT_NE(gateway.out().find(" Logging to " + logs.front().string() + " at 1 Hz"),
            std::string::npos)
      << gateway.out();
  EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 12) << text;
  EXPECT_NE(text.find("Time,Seconds,Date"), std::string::npos) << text;
}

// --print-config reads and says, writes nothing, and fails on a line it cannot use.
TEST(HeadlessGatewayTest, PrintConfigSaysWhatARunWouldDoAndWritesNothing) {
  const fs::path home = fs::temp_directory_path() / ("uhmnav-print-" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home / "Configs");
  std::ofstream(home / "Configs" / "gateway.cfg") << "telegram = HCHDT\nauto-start = perhaps\n";
  QProcess program;
  program.start(QString::fromStdString((fs::path(UHM_BIN_DIR) / "uhmnav").string()),
                {"--home", QString::fromStdString(home.string()), "--print-config", "--udp",
                 "10.0.0.255:10110", "--telegram-rate", "5Hz"});
  ASSERT_TRUE(program.waitForFinished(10000));
  const std::string out = program.readAllStandardOutput().toStdString();
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(home))
    files.push_back(entry.path().lexically_relative(home).string());
  fs::remove_all(home);
  EXPECT_EQ(program.exitCode(), 1) << out;  // the line it could not use

  // A home that is not there yet is looked at as new, and not made.
  const fs::path nowhere = home / "not-yet";
  QProcess look;
  look.start(QString::fromStdString((fs::path(UHM_BIN_DIR) / "uhmnav").string()),
             {"--home", QString::fromStdString(nowhere.string()), "--print-config"});
  ASSERT_TRUE(look.waitForFinished(10000));
  EXPECT_EQ(look.exitCode(), 0);
  EXPECT_NE(look.readAllStandardOutput().toStdString().find("No settings file yet"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(nowhere));
  EXPECT_EQ(files, (std::vector<std::string>{"Configs", "Configs/gateway.cfg"}));
  for (const char* line :
       {"telegram = NMEA $HCHDT        # Configs/gateway.cfg, over the settings file's NMEA "
        "$HEHDT",
        "telegram-rate = 5 Hz          # the command line, over the settings file's 10 Hz",
        " Telegrams NMEA $HCHDT at 5 Hz to UDP 10.0.0.255:10110",
        " Configs/gateway.cfg line 2: auto-start needs yes or no, not 'perhaps'"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
}

// Connections opened on a raw socket each, never read from: what a flood from the network is.
std::vector<int> floodOfConnections(quint16 port, int count) {
  std::vector<int> sockets;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < count; ++i) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) break;
    static_cast<void>(::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address));
    sockets.push_back(s);
  }
  return sockets;
}

int descriptorsOf(qint64 pid) {
  int count = 0;
  std::error_code error;
  for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end;
       !error && it != end; it.increment(error)) {
    ++count;
  }
  return count;
}

// 600 connections that never read, while the sensor sends at 20 Hz and the telegrams go out
// on the serial port: the link is never lost, the serial telegrams keep their rate, the first
// client is still served and the program holds a bounded number of descriptors.
TEST(HeadlessGatewayTest, AFloodOfConnectionsHoldsUpNeitherTheLinkNorTheTelegrams) {
  const fs::path bin(UHM_BIN_DIR);
  const fs::path home = fs::temp_directory_path() / ("uhmnav-flood-" + std::to_string(::getpid()));
  test::writeSettingsFile(home, test::telegramsEveryTick());
  test::PseudoTerminal serialOutput;
  ASSERT_TRUE(serialOutput.ok());
  std::ofstream(home / "Configs" / "serialports.cfg")
      << "COM3=" << serialOutput.devicePath() << "\n";
  const quint16 tcpPort = freeTcpPort();

  QProcess program;
  program.start(QString::fromStdString((bin / "uhmnav").string()),
                {"--headless", "--home", QString::fromStdString(home.string()), "--demo", "urt",
                 "--tcp", QString("127.0.0.1:%1").arg(tcpPort)});
  ASSERT_TRUE(program.waitForStarted(5000));
  std::string out;
  QElapsedTimer elapsed;
  elapsed.start();
  while (out.find(" uRT detected as datasource") == std::string::npos && elapsed.elapsed() < 8000) {
    program.waitForReadyRead(50);
    out += program.readAllStandardOutput().toStdString();
    static_cast<void>(serialOutput.read(0));
  }
  QTcpSocket first;
  first.connectToHost(QHostAddress::LocalHost, tcpPort);
  ASSERT_TRUE(first.waitForConnected(3000));

  std::vector<int> flood = floodOfConnections(tcpPort, 600);
  EXPECT_EQ(flood.size(), 600u);
  std::string serial;
  std::size_t afterFlood = 0;
  elapsed.restart();
  while (elapsed.elapsed() < 3000) {
    const std::vector<std::uint8_t> bytes = serialOutput.read(100);
    serial.append(bytes.begin(), bytes.end());
    first.waitForReadyRead(10);
    afterFlood += static_cast<std::size_t>(first.readAll().size());
    out += program.readAllStandardOutput().toStdString();
  }
  const int descriptors = descriptorsOf(program.processId());
  for (const int s : flood)
    ::close(s);
  program.terminate();
  EXPECT_TRUE(program.waitForFinished(10000));
  out += program.readAllStandardOutput().toStdString();
  fs::remove_all(home);

  EXPECT_EQ(out.find("lost"), std::string::npos) << out;
  // About 65 telegrams in three seconds at the display tick; a loaded test machine may lose
  // some, a program held up by the flood would lose most.
  const std::vector<double> serialHeadings = headingsOf(serial);
  EXPECT_GE(serialHeadings.size(), 40u) << serial.substr(0, 200);
  EXPECT_GT(afterFlood, 19u * 20u);  // the first client is still served
  EXPECT_GT(descriptors, 0);
  EXPECT_LT(descriptors, 100) << "descriptors held by the program";
}

}  // namespace
}  // namespace uhm
