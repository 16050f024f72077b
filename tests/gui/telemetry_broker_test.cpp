// The fleet telemetry against a real broker (Debian's mosquitto on a free local port): what a
// dashboard subscribed to the installation's topics receives from the program as a gateway,
// when the program is killed, when the broker goes away and comes back, when the broker
// wants a password, and when it takes the connection and never answers.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <regex>
#include <set>
#include <thread>

#include "app/app_client.h"
#include "core/app.h"
#include "core/form_names.h"
#include "loopback_listener.h"
#include "mosquitto_broker.h"
#include "mqtt_subscriber.h"
#include "platform/mosquitto_telemetry.h"
#include "platform/qt_kit.h"
#include "platform/qt_serial_ports.h"
#include "platform/system_clock.h"
#include "pseudo_terminal.h"
#include "settings_file_writer.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock::time_point;

fs::path freshHome(const std::string& name) {
  const fs::path home = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home / "Configs");
  return home;
}

void writeTelemetryFile(const fs::path& home, const std::string& text) {
  std::ofstream(home / "Configs" / "mqtt.cfg") << text;
}

std::optional<double> numberIn(const std::string& json, const std::string& key) {
  const std::regex field("\"" + key + "\":(-?[0-9.]+)");
  std::smatch match;
  if (!std::regex_search(json, match, field)) return std::nullopt;
  return std::stod(match[1].str());
}

// The seconds of the day of a message's "time" (UTC).
std::optional<double> secondsOfDayIn(const std::string& json) {
  const std::regex field(R"("time":"\d{4}-\d\d-\d\dT(\d\d):(\d\d):(\d\d\.\d{3})Z")");
  std::smatch match;
  if (!std::regex_search(json, match, field)) return std::nullopt;
  return std::stod(match[1].str()) * 3600.0 + std::stod(match[2].str()) * 60.0 +
         std::stod(match[3].str());
}

std::size_t countOf(const std::vector<test::MqttMessage>& messages, const std::string& payload,
                    bool retained) {
  return static_cast<std::size_t>(std::count_if(
      messages.begin(), messages.end(),
      [&](const test::MqttMessage& m) { return m.payload == payload && m.retained == retained; }));
}

// A program started from its binary, as a gateway: no window, status lines on standard output.
struct Gateway {
  Gateway(const fs::path& home, const QStringList& extra) {
    QStringList arguments = {"--headless", "--home", QString::fromStdString(home.string())};
    arguments << extra;
    process.start(QString::fromStdString((fs::path(UHM_BIN_DIR) / "uhmnav").string()), arguments);
  }
  ~Gateway() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
  std::string output() {
    out += process.readAllStandardOutput().toStdString();
    return out;
  }
  QProcess process;
  std::string out;
};

TEST(TelemetryBrokerTest, AGatewayPublishesTheDecodedStateAndGoesOfflineWhenKilled) {
  test::MosquittoBroker broker;
  std::string error;
  ASSERT_TRUE(broker.start(error)) << error;
  const fs::path home = freshHome("uhmnav-mqtt-state");
  writeTelemetryFile(home, "rate-hz = 5\nkeepalive-s = 5\n");
  test::MqttSubscriber office({broker.port(), "uhmnav/ship-1/#", "office-state", "", ""});

  Gateway gateway(home, {"--demo", "urt", "--mqtt", QString("127.0.0.1:%1").arg(broker.port()),
                         "--mqtt-name", "ship-1"});
  ASSERT_TRUE(gateway.process.waitForStarted(5000));
  // Ten states of a flowing link, two seconds' worth at 5 a second.
  const auto flowing = [](const std::vector<test::MqttMessage>& messages) {
    std::size_t count = 0;
    for (const auto& m : onTopic(messages, "uhmnav/ship-1/state"))
      count += m.payload.find("\"link\":\"flowing\"") != std::string::npos;
    return count >= 10;
  };
  const bool published = office.waitFor(flowing, 20s);
  gateway.process.waitForReadyRead(10);
  ASSERT_TRUE(published) << gateway.output() << broker.log();

  const auto messages = office.messages();
  EXPECT_GE(countOf(onTopic(messages, "uhmnav/ship-1/status"), "online", false), 1u);
  std::vector<std::pair<double, double>> headings;  // (seconds of the day, degrees)
  for (const auto& m : onTopic(messages, "uhmnav/ship-1/state")) {
    if (m.payload.find("\"link\":\"flowing\"") == std::string::npos) continue;
    EXPECT_NE(m.payload.find("\"source\":\"uRT\""), std::string::npos) << m.payload;
    EXPECT_NE(m.payload.find("\"headingState\":\"slavedGyro\""), std::string::npos) << m.payload;
    EXPECT_TRUE(numberIn(m.payload, "pitch") && numberIn(m.payload, "heave")) << m.payload;
    const std::optional<double> heading = numberIn(m.payload, "heading");
    const std::optional<double> when = secondsOfDayIn(m.payload);
    ASSERT_TRUE(heading && when) << m.payload;
    headings.emplace_back(*when, *heading);
  }
  // A uRT tells its temperature on one of its data pages: there by the end.
  const auto states = onTopic(messages, "uhmnav/ship-1/state");
  EXPECT_TRUE(numberIn(states.back().payload, "temperature")) << states.back().payload;
  // The simulated vessel turns six degrees a second, and the states say so by their own times.
  ASSERT_GE(headings.size(), 10u);
  double turned = 0.0;
  for (std::size_t i = 1; i < headings.size(); ++i) {
    double step = headings[i].second - headings[i - 1].second;
    if (step < -180.0) step += 360.0;
    EXPECT_GE(step, 0.0) << i;
    turned += step;
  }
  const double rate = turned / (headings.back().first - headings.front().first);
  EXPECT_NEAR(rate, 6.0, 1.5);

  // Killed: the system closes its connection, and the broker tells its last will at once.
  ::kill(static_cast<pid_t>(gateway.process.processId()), SIGKILL);
  gateway.process.waitForFinished(5000);
  const auto offlineCount = [&] {
    return countOf(onTopic(office.messages(), "uhmnav/ship-1/status"), "offline", false);
  };
  ASSERT_TRUE(office.waitFor(
      [](const auto& all) {
        return countOf(onTopic(all, "uhmnav/ship-1/status"), "offline", false) == 1;
      },
      3s));

  // Started again under the same name, it is online again; then its link is cut without a
  // word (the program stopped: nothing more comes, nothing is closed), and the broker tells
  // the will once 1.5 keep-alives (7.5 s) have passed in silence. How long after that depends
  // on the broker's own rounds and the machine's load, so only the lower bound is held.
  Gateway again(home, {"--demo", "urt", "--mqtt", QString("127.0.0.1:%1").arg(broker.port()),
                       "--mqtt-name", "ship-1"});
  ASSERT_TRUE(again.process.waitForStarted(5000));
  ASSERT_TRUE(office.waitFor(
      [](const auto& all) {
        return countOf(onTopic(all, "uhmnav/ship-1/status"), "online", false) == 2;
      },
      20s));
  const SteadyTime cut = std::chrono::steady_clock::now();
  ::kill(static_cast<pid_t>(again.process.processId()), SIGSTOP);
  ASSERT_TRUE(office.waitFor(
      [](const auto& all) {
        return countOf(onTopic(all, "uhmnav/ship-1/status"), "offline", false) == 2;
      },
      30s))
      << broker.log();
  const auto statuses = onTopic(office.messages(), "uhmnav/ship-1/status");
  const SteadyTime told = statuses.back().arrival;
  EXPECT_EQ(statuses.back().payload, "offline");
  // No sooner than the keep-alive allows, and within three keep-alives of it (a busy machine
  // takes its time, but a will that waits for ever is a fault).
  EXPECT_GT(told - cut, 4s);
  EXPECT_LT(told - cut, 15s) << broker.log();
  ::kill(static_cast<pid_t>(again.process.processId()), SIGKILL);
  again.process.waitForFinished(5000);
  EXPECT_EQ(offlineCount(), 2u);
  // A dashboard that starts later is told at once: the status is kept by the broker.
  test::MqttSubscriber later({broker.port(), "uhmnav/ship-1/status", "office-later", "", ""});
  EXPECT_TRUE(later.waitFor(
      [](const std::vector<test::MqttMessage>& all) {
        return countOf(all, "offline", true) == 1 && all.size() == 1;
      },
      5s));
  fs::remove_all(home);
}

TEST(TelemetryBrokerTest, ABrokerAwayForTenSecondsHoldsUpNothingAndTheGapsEventsFollowInOrder) {
  test::MosquittoBroker broker;
  std::string error;
  ASSERT_TRUE(broker.start(error)) << error;
  const fs::path home = freshHome("uhmnav-mqtt-away");

  QProcess simulator;
  simulator.start(QString::fromStdString((fs::path(UHM_BIN_DIR) / "uhmsim").string()),
                  {"--device", "urt", "--rate", "20", "--watch-stdin"});
  ASSERT_TRUE(simulator.waitForStarted(5000));
  ASSERT_TRUE(simulator.waitForReadyRead(5000));
  const std::string sensorDevice = simulator.readLine().trimmed().toStdString();
  test::PseudoTerminal output;
  ASSERT_TRUE(output.ok());
  std::ofstream(home / "Configs" / "serialports.cfg")
      << "COM1=" << sensorDevice << "\nCOM3=" << output.devicePath() << "\n";
  // The simulated vessel pitches 4 degrees and rolls 6: low limits make an alarm every few
  // seconds, events to keep while the broker is away.
  NavSettings settings = test::telegramsEveryTick();
  settings.pitchAlarmLimit = 2;
  settings.rollAlarmLimit = 3;
  test::writeSettingsFile(home, settings);
  writeTelemetryFile(home, "broker = 127.0.0.1:" + std::to_string(broker.port()) +
                               "\nname = ship-away\nrate-hz = 20\nkeepalive-s = 5\n");
  test::MqttSubscriber office({broker.port(), "uhmnav/ship-away/#", "office-away", "", ""});

  QtKit kit;
  QtSerialPorts ports;
  SystemClock clock;
  MosquittoTelemetry telemetry;
  auto app = std::make_unique<App>(kit, ports, clock, Paths::under(home, home));
  app->telemetry = &telemetry;
  AppClient client(*app);

  // What an operator would see stall: the telegrams on the output port and the panel's
  // heading readout, each with the moment it changed.
  std::vector<SteadyTime> telegrams;
  std::vector<SteadyTime> panelChanges;
  std::int32_t headingShown = -1;
  SteadyTime stopped{};
  SteadyTime restarted{};
  std::uint64_t eventsBeforeStop = 0;
  std::uint64_t eventsInGap = 0;
  std::uint64_t eventsMade = 0;
  bool restartFailed = false;
  std::thread keeper;
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    const SteadyTime now = std::chrono::steady_clock::now();
    const auto bytes = output.readSome(0);
    const std::string text(bytes.begin(), bytes.end());
    for (std::size_t at = text.find("$HEHDT"); at != std::string::npos;
         at = text.find("$HEHDT", at + 1)) {
      telegrams.push_back(now);
    }
    if (app->views.readouts.headingShownTenths != headingShown) {
      headingShown = app->views.readouts.headingShownTenths;
      panelChanges.push_back(now);
    }
    // The broker is stopped and started on a thread of the test's own: its wait for the
    // broker is not the program's.
    if (stopped == SteadyTime{} && elapsed.elapsed() > 4000) {
      eventsBeforeStop = app->telemetryEventsMade;
      stopped = now;
      keeper = std::thread([&] { broker.stop(); });
    } else if (restarted == SteadyTime{} && stopped != SteadyTime{} && now - stopped > 10s) {
      keeper.join();
      eventsInGap = app->telemetryEventsMade - eventsBeforeStop;
      restarted = now;
      keeper = std::thread([&] {
        std::string restartError;
        restartFailed = !broker.start(restartError);
      });
    }
  });
  sampler.start(10);
  // Done when, after the restart, states come again and every event made has arrived.
  QTimer checker;
  QObject::connect(&checker, &QTimer::timeout, [&] {
    const SteadyTime now = std::chrono::steady_clock::now();
    const auto messages = office.messages();
    const auto states = onTopic(messages, "uhmnav/ship-away/state");
    const bool statesAgain = restarted != SteadyTime{} && now - restarted > 2s &&
                             std::any_of(states.begin(), states.end(),
                                         [&](const auto& m) { return m.arrival > restarted; });
    std::set<std::uint64_t> distinct;
    for (const auto& m : onTopic(messages, "uhmnav/ship-away/event"))
      if (const auto sequence = numberIn(m.payload, "sequence"))
        distinct.insert(static_cast<std::uint64_t>(*sequence));
    const bool allEvents = distinct.size() >= app->telemetryEventsMade;
    if ((statesAgain && allEvents) || elapsed.elapsed() > 45'000) {
      eventsMade = app->telemetryEventsMade;
      sampler.stop();
      checker.stop();
      for (QPushButton* button : kit.formWidget(kMainForm)->findChildren<QPushButton*>()) {
        if (button->text() == "Exit") button->click();
      }
    }
  });
  checker.start(250);
  const int exitCode = kit.run(client);
  if (keeper.joinable()) keeper.join();
  EXPECT_EQ(exitCode, 0);
  simulator.closeWriteChannel();
  simulator.waitForFinished(5000);
  ASSERT_FALSE(restartFailed) << broker.log();
  ASSERT_NE(restarted, SteadyTime{});

  // Neither the telegrams nor the panel held up: about 21 a second throughout, and never a
  // pause of two seconds (a wait on the broker would be its 5 s answer wait; a busy shared
  // machine can pause a process for a few hundred milliseconds), with the broker there, gone
  // and back.
  const auto within = [](const std::vector<SteadyTime>& times, SteadyTime from, SteadyTime to) {
    return std::count_if(times.begin(), times.end(),
                         [&](SteadyTime t) { return t >= from && t < to; });
  };
  EXPECT_GE(within(telegrams, stopped, restarted), 150) << "telegrams while the broker was away";
  EXPECT_GE(within(panelChanges, stopped, restarted), 150) << "panel updates";
  // From a second before the broker went (the start-up, with its port opening, is not this
  // test's business).
  const auto longestPause = [&](const std::vector<SteadyTime>& times) {
    std::chrono::steady_clock::duration longest{};
    for (std::size_t i = 1; i < times.size(); ++i)
      if (times[i - 1] > stopped - 1s) longest = std::max(longest, times[i] - times[i - 1]);
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest).count();
  };
  EXPECT_LT(longestPause(telegrams), 2000);
  EXPECT_LT(longestPause(panelChanges), 2000);

  // Every event made reached the office once the broker was back, in the order made.
  const auto messages = office.messages();
  EXPECT_GE(eventsInGap, 2u);
  std::vector<std::uint64_t> sequences;
  for (const auto& m : onTopic(messages, "uhmnav/ship-away/event")) {
    const std::optional<double> sequence = numberIn(m.payload, "sequence");
    ASSERT_TRUE(sequence) << m.payload;
    const auto n = static_cast<std::uint64_t>(*sequence);
    // QoS 1 may bring one twice across a reconnection: the sequence shows it.
    if (std::find(sequences.begin(), sequences.end(), n) != sequences.end()) continue;
    sequences.push_back(n);
    if (n > eventsBeforeStop && n <= eventsBeforeStop + eventsInGap) {
      EXPECT_GT(m.arrival, restarted) << m.payload;
      EXPECT_NE(m.payload.find("Limit Alarm!"), std::string::npos) << m.payload;
    }
  }
  std::vector<std::uint64_t> expected(eventsMade);
  std::iota(expected.begin(), expected.end(), 1u);
  EXPECT_EQ(sequences, expected);
  // The program told the broker it was back, and was online again.
  EXPECT_GE(countOf(onTopic(messages, "uhmnav/ship-away/status"), "online", false), 2u);
  fs::remove_all(home);
}

TEST(TelemetryBrokerTest, TheRightPasswordConnectsAndAWrongOneIsToldOnce) {
  test::MosquittoBroker broker({"ship", "Tr1ple-Secret"});
  std::string error;
  ASSERT_TRUE(broker.start(error)) << error;
  test::MqttSubscriber office(
      {broker.port(), "uhmnav/+/status", "office-password", "ship", "Tr1ple-Secret"});
  std::vector<std::unique_ptr<Gateway>> gateways;
  std::vector<fs::path> homes;
  for (const auto& [name, password] :
       {std::pair{"right", "Tr1ple-Secret"}, std::pair{"wrong", "Tr1ple-SecreT"}}) {
    const fs::path home = freshHome(std::string("uhmnav-mqtt-") + name);
    std::ofstream(home / "password") << password << "\n";
    fs::permissions(home / "password", fs::perms::owner_read | fs::perms::owner_write);
    writeTelemetryFile(home, "broker = 127.0.0.1:" + std::to_string(broker.port()) +
                                 "\nuser = ship\npassword-file = " + (home / "password").string() +
                                 "\nname = " + name + "\n");
    gateways.push_back(std::make_unique<Gateway>(home, QStringList{"--demo", "urt", "--trace"}));
    homes.push_back(home);
  }
  EXPECT_TRUE(office.waitFor(
      [](const auto& all) { return countOf(onTopic(all, "uhmnav/right/status"), "online", false); },
      15s));
  // The wrong one tries at 1, 3 and 7 seconds: four refusals, one line.
  std::this_thread::sleep_for(8s);
  for (auto& gateway : gateways) {
    gateway->process.terminate();
    gateway->process.waitForFinished(10000);
  }
  const std::string right = gateways[0]->output();
  const std::string wrong = gateways[1]->output();
  const std::string wrongTrace = gateways[1]->process.readAllStandardError().toStdString();
  EXPECT_NE(right.find(" MQTT: connected to 127.0.0.1:"), std::string::npos) << right;
  const std::string refused = " refused the connection (";
  std::size_t refusals = 0;
  for (std::size_t at = wrong.find(refused); at != std::string::npos;
       at = wrong.find(refused, at + 1)) {
    ++refusals;
  }
  EXPECT_EQ(refusals, 1u) << wrong;
  // Told once, but tried again and again: the broker turned it away more than once.
  const std::string log = broker.log();
  std::size_t turnedAway = 0;
  for (std::size_t at = log.find("not authorised"); at != std::string::npos;
       at = log.find("not authorised", at + 1)) {
    ++turnedAway;
  }
  EXPECT_GE(turnedAway, 3u) << log;
  EXPECT_EQ(wrong.find(" MQTT: connected"), std::string::npos) << wrong;
  EXPECT_EQ(countOf(onTopic(office.messages(), "uhmnav/wrong/status"), "online", false), 0u);
  for (const std::string* text : {&right, &wrong, &wrongTrace}) {
    EXPECT_EQ(text->find("Tr1ple"), std::string::npos) << *text;
  }
  for (const fs::path& home : homes)
    fs::remove_all(home);
}

// An alarm raised just before the program ends still reaches the office, before the goodbye.
TEST(TelemetryBrokerTest, EventsHandedOverJustBeforeTheEndGoOutBeforeTheGoodbye) {
  test::MosquittoBroker broker;
  std::string error;
  ASSERT_TRUE(broker.start(error)) << error;
  test::MqttSubscriber office({broker.port(), "uhmnav/last-words/#", "office-last", "", ""});
  MosquittoTelemetry publisher;
  TelemetrySession session;
  session.host = "127.0.0.1";
  session.port = broker.port();
  session.clientId = "uhmnav-last-words";
  session.topics = telemetryTopics("last-words");
  ASSERT_TRUE(publisher.start(session, error)) << error;
  ASSERT_TRUE(
      office.waitFor([](const auto& all) { return countOf(all, "online", false) == 1; }, 10s));
  for (int i = 1; i <= 5; ++i)
    publisher.publishEvent("event " + std::to_string(i));
  publisher.stop();  // at once, before the worker has looked at them
  ASSERT_TRUE(
      office.waitFor([](const auto& all) { return countOf(all, "offline", false) == 1; }, 5s));
  std::vector<std::string> heard;
  for (const auto& m : office.messages())
    if (m.payload != "online") heard.push_back(m.payload);
  EXPECT_EQ(heard, (std::vector<std::string>{"event 1", "event 2", "event 3", "event 4", "event 5",
                                             "offline"}));
  // The last news of the run is still there to be told after the end.
  const std::vector<std::string> news = publisher.takeNews();
  EXPECT_NE(std::find(news.begin(), news.end(),
                      "connected to 127.0.0.1:" + std::to_string(broker.port())),
            news.end());
}

// Encrypted: the fleet's own authority vouches for the broker. A program told to trust another
// authority will not talk to it, and says so once.
TEST(TelemetryBrokerTest, TlsConnectsWhenTheBrokersCertificateIsVouchedForAndOnlyThen) {
  test::MosquittoBroker::Options tls;
  tls.tls = true;
  test::MosquittoBroker broker(tls);
  std::string error;
  ASSERT_TRUE(broker.start(error)) << error;
  const fs::path stranger = freshHome("uhmnav-mqtt-stranger-ca");
  ASSERT_TRUE(test::makeTestCertificates(stranger, error)) << error;

  std::vector<std::unique_ptr<Gateway>> gateways;
  std::vector<fs::path> homes;
  for (const auto& [name, authority] :
       {std::pair{"trusting", broker.caFile()}, std::pair{"doubting", stranger / "ca.pem"}}) {
    const fs::path home = freshHome(std::string("uhmnav-mqtt-") + name);
    writeTelemetryFile(home, "broker = 127.0.0.1:" + std::to_string(broker.port()) +
                                 "\ntls = on\nca-file = " + authority.string() + "\n");
    gateways.push_back(std::make_unique<Gateway>(home, QStringList{"--demo", "urt"}));
    homes.push_back(home);
  }
  // The doubting one tries at once, after 1 s and after 3 s: three refusals, one line.
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < 5000) {
    gateways[0]->process.waitForReadyRead(50);
    gateways[0]->output();
    gateways[1]->output();
  }
  for (auto& gateway : gateways) {
    gateway->process.terminate();
    gateway->process.waitForFinished(10000);
  }
  const std::string trusting = gateways[0]->output();
  const std::string doubting = gateways[1]->output();
  EXPECT_NE(trusting.find(" MQTT: publishing to 127.0.0.1:" + std::to_string(broker.port()) +
                          " with TLS under uhmnav/"),
            std::string::npos)
      << trusting;
  EXPECT_NE(trusting.find(" MQTT: connected to 127.0.0.1:"), std::string::npos)
      << trusting << broker.log();
  EXPECT_EQ(doubting.find(" MQTT: connected"), std::string::npos) << doubting;
  const std::string unreachable = " cannot be reached (TLS: certificate verify failed)";
  EXPECT_NE(doubting.find(unreachable), std::string::npos) << doubting;
  EXPECT_EQ(doubting.find(unreachable), doubting.rfind(unreachable)) << doubting;
  for (const fs::path& home : homes)
    fs::remove_all(home);
  fs::remove_all(stranger);
}

// A certificate from the trusted authority, but for another host: not the broker asked for.
TEST(TelemetryBrokerTest, TlsRefusesACertificateIssuedForAnotherHost) {
  test::MosquittoBroker::Options tls;
  tls.tls = true;
  tls.certificateHost = "broker.fleet.example";
  test::MosquittoBroker broker(tls);
  std::string error;
  ASSERT_TRUE(broker.start(error)) << error;
  const fs::path home = freshHome("uhmnav-mqtt-other-host");
  writeTelemetryFile(home, "broker = 127.0.0.1:" + std::to_string(broker.port()) +
                               "\ntls = on\nca-file = " + broker.caFile().string() + "\n");
  Gateway gateway(home, QStringList{"--demo", "urt"});
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < 3000)
    gateway.process.waitForReadyRead(50);
  gateway.process.terminate();
  gateway.process.waitForFinished(10000);
  const std::string output = gateway.output();
  EXPECT_EQ(output.find(" MQTT: connected"), std::string::npos) << output << broker.log();
  EXPECT_NE(output.find(" cannot be reached (TLS: certificate verify failed)"), std::string::npos)
      << output;
  fs::remove_all(home);
}

TEST(TelemetryBrokerTest, ABrokerThatNeverAnswersHoldsUpNoTelegram) {
  // A port that completes the connection (the system does that for a listening socket) and
  // then says nothing: a broker hung, or a link that carries the handshake and no more.
  const test::LoopbackListener listener = test::listenOnLoopback(16);
  ASSERT_NE(listener.port, 0);
  const int silent = listener.descriptor;
  const int port = listener.port;

  const fs::path home = freshHome("uhmnav-mqtt-silent");
  test::writeSettingsFile(home, test::telegramsEveryTick());
  writeTelemetryFile(home, "keepalive-s = 5\n");
  QUdpSocket udp;
  ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
  Gateway gateway(home, {"--demo", "urt", "--mqtt", QString("127.0.0.1:%1").arg(port), "--udp",
                         QString("127.0.0.1:%1").arg(udp.localPort())});
  ASSERT_TRUE(gateway.process.waitForStarted(5000));
  std::vector<SteadyTime> telegrams;
  QElapsedTimer elapsed;
  elapsed.start();
  // Given up after 5 s, tried again a second later, given up again: long enough for two.
  while (elapsed.elapsed() < 13'000) {
    udp.waitForReadyRead(20);
    while (udp.hasPendingDatagrams()) {
      udp.receiveDatagram();
      telegrams.push_back(std::chrono::steady_clock::now());
    }
    gateway.process.waitForReadyRead(0);
  }
  gateway.process.terminate();
  EXPECT_TRUE(gateway.process.waitForFinished(10000));
  // The connections it made, waiting unanswered in the listening socket's queue.
  ::fcntl(silent, F_SETFL, O_NONBLOCK);
  int attempts = 0;
  for (int taken; (taken = ::accept(silent, nullptr, nullptr)) >= 0; ++attempts)
    ::close(taken);
  ::close(silent);
  const std::string out = gateway.output();
  fs::remove_all(home);

  const std::string silence = " did not answer within 5 s; trying again";
  EXPECT_NE(out.find(silence), std::string::npos) << out;
  EXPECT_EQ(out.find(silence), out.rfind(silence)) << out;
  EXPECT_GE(attempts, 2);
  // Telegrams from the first data on, at the display tick, never held up by the broker for its
  // 5 s answer wait (the bound leaves room for a busy machine).
  ASSERT_GE(telegrams.size(), 100u);
  std::chrono::steady_clock::duration longest{};
  for (std::size_t i = 1; i < telegrams.size(); ++i)
    longest = std::max(longest, telegrams[i] - telegrams[i - 1]);
  EXPECT_LT(longest, 2s);
}

}  // namespace
}  // namespace uhm
