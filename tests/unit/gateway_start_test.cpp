// A run set up as text: Configs/gateway.cfg and the command line's keys over the settings
// file, what a headless start says of the outputs that are off, and a log that works on a new
// installation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "file_contents.h"
#include "formats/settings_record.h"
#include "setup/data_logger.h"
#include "setup/settings_file.h"
#include "test_app.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

class GatewayStartTest : public ::testing::Test {
 protected:
  bool said(const std::string& text) const {
    const auto lines = t.statusLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  }
  void writeRunFile(const std::string& text) {
    fs::create_directories(t.app->paths.settingsFolder);
    std::ofstream(t.app->paths.settingsFolder / "gateway.cfg") << text;
  }
  test::TestApp t;
};

TEST_F(GatewayStartTest, TheCommandLineStandsOverTheFileAndBothOverTheSettingsFile) {
  t.app->settings.outputFormat = 0;
  t.app->settings.logRate = 5;
  t.storeSettings();
  const fs::path settingsFile = t.app->paths.settingsFolder / "uHMNavSettings.cfg";
  const std::string storedBefore = test::fileContents(settingsFile);
  writeRunFile(
      "telegram = HEHDT\n"
      "telegram-rate = 20 Hz\n"
      "bad = 1\n"
      "log-rate = 9 Hz\n"
      "log-file = trial.csv\n");
  t.app->run.settings.set(RunKey::Telegram, {7, {}}, "the command line");
  t.start();

  EXPECT_EQ(t.app->settings.outputFormat, 7);  // the command line's
  EXPECT_EQ(t.app->settings.outputRate, 0);    // the file's
  EXPECT_EQ(t.app->settings.logRate, 5);       // its line is wrong: the settings file's stands
  EXPECT_EQ(runLogFileName(*t.app), (t.app->paths.logFolder / "trial.csv").string());
  EXPECT_TRUE(said(" Configs/gateway.cfg line 3: no key 'bad'"));
  EXPECT_TRUE(
      said(" Configs/gateway.cfg line 4: log-rate needs 20, 10, 5, 4, 2 or 1 Hz, not "
           "'9 Hz'; the settings file's stands"));
  EXPECT_TRUE(
      said(" Over the settings file for this run: telegram NMEA $HCHDM (the command "
           "line), telegram-rate 20 Hz (Configs/gateway.cfg)"));
  EXPECT_EQ(t.app->run.configProblems, 2);
  // The settings file is the window's: the run's keys never reach it.
  EXPECT_EQ(test::fileContents(settingsFile), storedBefore);
}

// A save in the run (a port's rate changed in the window, Save Changes) keeps the file's own
// values where the keys stand over them; a field changed in the run is the user's.
TEST_F(GatewayStartTest, ASaveKeepsTheRunsKeysOutOfTheSettingsFile) {
  t.app->settings.outputFormat = 0;
  t.app->settings.outputRate = 5;
  t.storeSettings();
  t.app->run.settings.set(RunKey::Telegram, {7, {}}, "the command line");
  t.app->run.settings.set(RunKey::TelegramRate, {0, {}}, "the command line");
  t.start();
  ASSERT_EQ(t.app->settings.outputFormat, 7);
  const auto stored = [&] {
    const std::string bytes =
        test::fileContents(t.app->paths.settingsFolder / "uHMNavSettings.cfg");
    SettingsRecord record{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    return decodeSettings(record);
  };
  t.app->settings.sensorBaud = 1;  // a change of the window's
  saveSettings(*t.app);
  EXPECT_EQ(stored().sensorBaud, 1);
  EXPECT_EQ(stored().outputFormat, 0);  // the file's own, not the command line's
  EXPECT_EQ(stored().outputRate, 5);
  EXPECT_EQ(t.app->settings.outputFormat, 7);  // and the run goes on with the key's

  t.app->settings.outputRate = 3;  // the user chose another rate in the window
  saveSettings(*t.app);
  EXPECT_EQ(stored().outputRate, 3);
  EXPECT_EQ(stored().outputFormat, 0);
  EXPECT_EQ(t.app->run.settings.find(RunKey::TelegramRate), nullptr);
  EXPECT_NE(t.app->run.settings.find(RunKey::Telegram), nullptr);
}

TEST_F(GatewayStartTest, ANewInstallationGetsTheExampleAndTheSettingsFilesValues) {
  t.start();
  const fs::path example = t.app->paths.settingsFolder / "gateway.cfg";
  ASSERT_TRUE(fs::exists(example));
  EXPECT_NE(test::fileContents(example).find("# telegram = NMEA $HEHDT"), std::string::npos);
  EXPECT_TRUE(t.app->run.settings.given.empty());
  EXPECT_EQ(t.app->settings.outputFormat, 6);
  EXPECT_TRUE(
      said(" No settings yet: the defaults are used and saved in "
           "Configs/uHMNavSettings.cfg"));
  EXPECT_FALSE(said("Over the settings file"));
}

TEST_F(GatewayStartTest, AHeadlessStartSaysWhatIsOffAndWhatStartsIt) {
  t.app->run.headless = true;
  t.start();
  for (const char* off :
       {" Telegrams to COM3: off, Auto Start is off (auto-start = yes in Configs/gateway.cfg "
        "starts them)",
        " Telegrams to the network: off, no destination (--udp HOST:PORT, --tcp PORT or "
        "Configs/network.cfg)",
        " Logging: off (--log, or log = yes in Configs/gateway.cfg, starts it, to ",
        " Signal K: off, no server named (--signalk or Configs/signalk.cfg)",
        " MQTT: off, no broker named (--mqtt or Configs/mqtt.cfg)"}) {
    EXPECT_TRUE(said(off)) << off;
  }
  // With a window the lights and forms say it: no such lines.
  test::TestApp windowed;
  windowed.start();
  const auto lines = windowed.statusLines();
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find(": off") != std::string::npos;
  }));
}

TEST_F(GatewayStartTest, LoggingFromTheStartWritesTheDaysFileInLogData) {
  t.clock.day = {2027, 1, 3};
  writeRunFile("log = yes\nlog-separator = tab\n");
  t.start();
  const fs::path file = t.app->paths.logFolder / "2027-01-03.txt";
  ASSERT_TRUE(fs::exists(file)) << "LogData/ made, the day's file in it";
  EXPECT_TRUE(t.state().loggingActive);
  EXPECT_TRUE(said(" Logging to " + file.string() + " at 1 Hz"));
  writeLogRecord(*t.app);
  stopLogging(*t.app);
  const std::string text = test::fileContents(file);
  EXPECT_NE(text.find("Writing to file " + file.string()), std::string::npos);
  EXPECT_NE(text.find("Time\tSeconds\tDate"), std::string::npos);
}

// A gateway logging for weeks into the day's file: at midnight the day's file is closed with
// its footer and the next day's begins with its header, no record lost between them.
TEST_F(GatewayStartTest, TheDaysLogGoesOnInTheNextDaysFileAfterMidnight) {
  t.clock.day = {2027, 1, 3};
  t.clock.time = {23, 59, 59, 500};
  t.app->logAtStartup = true;
  t.start();
  writeLogRecord(*t.app);
  t.clock.day = {2027, 1, 4};
  t.clock.time = {0, 0, 0, 420};
  writeLogRecord(*t.app);
  writeLogRecord(*t.app);
  stopLogging(*t.app);
  const std::string first = test::fileContents(t.app->paths.logFolder / "2027-01-03.csv");
  const std::string second = test::fileContents(t.app->paths.logFolder / "2027-01-04.csv");
  EXPECT_NE(first.find("23:59:59,86399.50,03-Jan-27"), std::string::npos) << first;
  EXPECT_NE(first.find("Log-file closed at 00:00:00 on 04-Jan-27"), std::string::npos) << first;
  EXPECT_EQ(first.find("04-Jan-27,"), std::string::npos) << first;
  EXPECT_NE(second.find("Log-file opened at 00:00:00 on 04-Jan-27"), std::string::npos);
  const auto records = [](const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("04-Jan-27,"); at != std::string::npos;
         at = text.find("04-Jan-27,", at + 1)) {
      ++count;
    }
    return count;
  };
  EXPECT_EQ(records(second), 2u);

  // A file named by the user is the user's: it is not split.
  test::TestApp named;
  named.clock.day = {2027, 1, 3};
  named.app->logAtStartup = true;
  named.app->run.settings.set(RunKey::LogFile, {0, (named.home / "trial.csv").string()},
                              "the command line");
  named.start();
  named.clock.day = {2027, 1, 4};
  writeLogRecord(*named.app);
  EXPECT_FALSE(fs::exists(named.app->paths.logFolder));
  EXPECT_NE(test::fileContents(named.home / "trial.csv").find("04-Jan-27,"), std::string::npos);
}

TEST_F(GatewayStartTest, ALogThatCannotBeOpenedSaysWhyAndWhatToChangeWithoutAWindow) {
  t.app->run.headless = true;
  t.app->logAtStartup = true;
  t.app->run.settings.set(RunKey::LogFile, {0, "/nonexistent/folder/run.csv"}, "the command line");
  t.start();
  EXPECT_FALSE(t.state().loggingActive);
  ASSERT_FALSE(t.kit.boxes.empty());
  const std::string& box = t.kit.boxes.back().text;
  EXPECT_NE(box.find("The log file /nonexistent/folder/run.csv could not be opened (No such file "
                     "or directory)"),
            std::string::npos)
      << box;
  EXPECT_NE(box.find("--log FILE or log-file in Configs/gateway.cfg"), std::string::npos) << box;
  EXPECT_EQ(box.find("Choose"), std::string::npos) << box;
}

// A port that does not open: the window's advice is the System Setup form's; without a
// window, the files that name the port.
TEST(GatewayPortAdviceTest, APortThatDoesNotOpenPointsToWhatCanBeChangedHere) {
  for (const bool headless : {false, true}) {
    test::TestApp t;
    t.app->run.headless = headless;
    t.app->settings.outputAutoStart = 1;
    t.storeSettings();
    t.ports.output().failNextOpen = true;
    t.ports.sensor().failNextOpen = true;
    t.start();
    std::vector<std::string> boxes;
    for (const auto& box : t.kit.boxes)
      boxes.push_back(box.text);
    ASSERT_EQ(boxes.size(), 2u);
    const bool sensorFirst = boxes[0].find("open serial port COM1") != std::string::npos;
    const std::string& sensor = sensorFirst ? boxes[0] : boxes[1];
    const std::string& output = sensorFirst ? boxes[1] : boxes[0];
    if (headless) {
      EXPECT_NE(sensor.find("||Set sensor-port in Configs/gateway.cfg, or the device of COM1 in "
                            "Configs/serialports.cfg."),
                std::string::npos)
          << sensor;
      EXPECT_NE(output.find("||Set output-port in Configs/gateway.cfg"), std::string::npos)
          << output;
      EXPECT_EQ(sensor.find("Setup"), std::string::npos) << sensor;
    } else {
      EXPECT_NE(sensor.find("||Go to Setup and try changing to a different port."),
                std::string::npos)
          << sensor;
      EXPECT_NE(output.find("||Try changing to a different port."), std::string::npos) << output;
    }
  }
}

}  // namespace
}  // namespace uhm
