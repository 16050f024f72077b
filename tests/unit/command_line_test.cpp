#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace uhm {
namespace {

// Taken by value so that a test can pass a braced list. By default Qt's options are taken as
// already removed.
CommandLine parse(std::vector<std::string> arguments, bool qtOptionsPresent = false) {
  return parseCommandLine(arguments, qtOptionsPresent);
}

TEST(CommandLineTest, AcceptedForms) {
  EXPECT_EQ(parse({}).error, "");
  EXPECT_FALSE(parse({}).home.has_value());
  EXPECT_EQ(parse({"--home", "/tmp/x"}).home, std::filesystem::path("/tmp/x"));
  EXPECT_EQ(parse({"--home=/tmp/y"}).home, std::filesystem::path("/tmp/y"));
  EXPECT_TRUE(parse({"--trace"}).trace);
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"--headless"}).headless);
  EXPECT_TRUE(parse({"--home", "/tmp/x", "--find-sensor"}).findSensor);
  EXPECT_FALSE(parse({"--headless"}).findSensor);
  EXPECT_TRUE(parse({"--log"}).log);
  EXPECT_FALSE(parse({}).log);
  const CommandLine gateway =
      parse({"--udp", "10.0.0.255:10110", "--udp", "host.local:2000", "--tcp", "10110"});
  EXPECT_EQ(gateway.error, "");
  ASSERT_EQ(gateway.network.udp.size(), 2u);
  EXPECT_EQ(gateway.network.udp[1].host, "host.local");
  EXPECT_EQ(gateway.network.udp[1].port, 2000);
  EXPECT_EQ(gateway.network.tcpPort, 10110);
  EXPECT_EQ(gateway.network.tcpAddress, "127.0.0.1");  // a port alone: this machine only
  EXPECT_EQ(parse({"--tcp", "0.0.0.0:10110"}).network.tcpAddress, "0.0.0.0");
  const CommandLine replay = parse({"--replay", "a.rec", "--speed", "max", "--record", "b.rec"});
  EXPECT_EQ(replay.error, "");
  EXPECT_EQ(replay.replay, "a.rec");
  EXPECT_EQ(replay.speed, "max");
  EXPECT_EQ(replay.record, "b.rec");
  const CommandLine plot = parse({"--plot", "a.rec", "a.pdf"});
  EXPECT_EQ(plot.plotInput, "a.rec");
  EXPECT_EQ(plot.plotOutput, "a.pdf");
  EXPECT_EQ(parse({"--trends", "1min"}).trendsSpan, 0);
  EXPECT_EQ(parse({"--trends", "1h", "--log"}).trendsSpan, 2);
  EXPECT_FALSE(parse({}).trendsSpan.has_value());
  const struct {
    std::vector<std::string> arguments;
    std::string device;
    bool json;
    std::string file;
  } histories[] = {{{"--history"}, "", false, ""},
                   {{"--history", "1234"}, "1234", false, ""},
                   {{"--history", "uHM-1234", "--json"}, "uHM-1234", true, ""},
                   {{"--home", "/h", "--history", "--trace"}, "", false, ""},
                   {{"--history-file", "/media/usb/service.sqlite", "--history", "2345"},
                    "2345",
                    false,
                    "/media/usb/service.sqlite"}};
  for (const auto& h : histories) {
    const CommandLine history = parse(h.arguments);
    EXPECT_EQ(history.error, "");
    EXPECT_TRUE(history.history);
    EXPECT_EQ(history.historyDevice, h.device);
    EXPECT_EQ(history.historyJson, h.json);
    EXPECT_EQ(history.historyFile, h.file);
  }
  // Before Qt has taken its options the device is read the same way.
  EXPECT_EQ(parse({"--history", "COM1", "-platform", "offscreen"}, true).historyDevice, "COM1");
}

TEST(CommandLineTest, MistakesAreReported) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> table = {
      {{"--home"}, "--home needs a folder"},
      {{"--history-file"}, "--history-file needs the history file to read"},
      {{"--home="}, "--home needs a folder"},
      {{"--home", "/a", "--home", "/b"}, "--home given twice"},
      {{"--bogus"}, "unknown argument '--bogus'"},
      {{"stray"}, "unknown argument 'stray'"},
      {{"--udp", "nohost"}, "--udp needs HOST:PORT, not 'nohost'"},
      {{"--udp", "h:0"}, "--udp needs HOST:PORT, not 'h:0'"},
      {{"--udp"}, "--udp needs HOST:PORT"},
      {{"--tcp", "70000"}, "--tcp needs a port from 1 to 65535 or ADDRESS:PORT, not '70000'"},
      {{"--tcp", "host:"}, "--tcp needs a port from 1 to 65535 or ADDRESS:PORT, not 'host:'"},
      {{"--replay"}, "--replay needs a file"},
      {{"--plot", "a.rec"}, "--plot needs FILE OUT"},
      {{"--replay", "a", "--speed", "60"}, "--speed is a number from 0.25 to 50, or max"},
      {{"--replay", "a", "--speed", "0.1"}, "--speed is a number from 0.25 to 50, or max"},
      {{"--speed", "2"}, "--speed goes with --replay"},
      {{"--demo", "urt", "--replay", "a"}, "--demo and --replay each give the sensor: choose one"},
      {{"--trends"}, "--trends needs a span: 1min, 10min or 1h"},
      {{"--trends", "2h"}, "--trends needs a span: 1min, 10min or 1h"},
      {{"--trends", "1h", "--headless"}, "--trends needs the window: not with --headless"},
      {{"--history", "--json"}, "--json goes with --history DEVICE"},
      {{"--json"}, "--json goes with --history DEVICE"},
  };
  for (const auto& [arguments, error] : table)
    EXPECT_EQ(parse(arguments).error, error);
}

TEST(CommandLineTest, QtOptionsAreLeftForQtBeforeItStarts) {
  // Without the flag, offscreen would be a stray word and an error. With it, both words are passed
  // over and --home behind them is still read.
  const CommandLine early = parse({"-platform", "offscreen", "--home", "/h"}, true);
  EXPECT_EQ(early.error, "");
  EXPECT_EQ(early.home, std::filesystem::path("/h"));
  // The allowance covers Qt's options only: an unknown argument with two dashes is reported even
  // now.
  EXPECT_EQ(parse({"-platform", "offscreen", "--bogus"}, true).error, "unknown argument '--bogus'");
}

}  // namespace
}  // namespace uhm
