// The settings of a run as text: every key read and written back, mistakes named with their
// line, and the record's fields each key stands over.
#include "formats/run_settings.h"

#include <gtest/gtest.h>

namespace uhm {
namespace {

RunValue numberOf(std::int32_t n) {
  return RunValue{n, {}};
}

TEST(RunSettingsTest, EveryKeyReadsWhatItWritesAndWritesWhatItReads) {
  const struct {
    RunKey key;
    const char* given;
    RunValue value;
    const char* written;
  } cases[] = {
      {RunKey::SensorPort, "COM2", numberOf(2), "COM2"},
      {RunKey::SensorPort, " com10 ", numberOf(10), "COM10"},
      {RunKey::SensorPort, "4", numberOf(4), "COM4"},
      {RunKey::SensorBaud, "38400", numberOf(3), "38400"},
      {RunKey::OutputPort, "COM1", numberOf(1), "COM1"},
      {RunKey::OutputBaud, "115200", numberOf(5), "115200"},
      {RunKey::OutputLine, "e, 7, 1", numberOf(2), "E,7,1"},
      {RunKey::OutputLine, "O,8,2", numberOf(1), "O,8,2"},
      {RunKey::AutoStart, "yes", numberOf(1), "yes"},
      {RunKey::AutoStart, "Off", numberOf(0), "no"},
      {RunKey::Telegram, "6", numberOf(6), "NMEA $HEHDT"},
      {RunKey::Telegram, "nmea $hchdm", numberOf(7), "NMEA $HCHDM"},
      {RunKey::Telegram, "PTNTHPR", numberOf(15), "NMEA $PTNTHPR (Honeywell HMR3000)"},
      {RunKey::TelegramRate, "20 Hz", numberOf(0), "20 Hz"},
      {RunKey::TelegramRate, "4hz", numberOf(3), "4 Hz"},
      {RunKey::TelegramRate, "1", numberOf(5), "1 Hz"},
      {RunKey::Log, "true", numberOf(1), "yes"},
      {RunKey::LogFile, " /data/trial one.csv ", RunValue{0, "/data/trial one.csv"},
       "/data/trial one.csv"},
      {RunKey::LogRate, "2 Hz", numberOf(4), "2 Hz"},
      {RunKey::LogColumns, "time, heave", numberOf(0b1000'0001), "time, heave"},
      {RunKey::LogColumns, "all", numberOf(0xFF),
       "time, date, pitch, roll, uhm-heading, urt-heading, nsg-heading, heave"},
      {RunKey::LogColumns, "none", numberOf(0), "none"},
      {RunKey::LogColumns, ",pitch,,roll,", numberOf(0b1100), "pitch, roll"},
      {RunKey::LogSeparator, "Tab", numberOf(2), "tab"},
      {RunKey::LogOverwrite, "no", numberOf(0), "no"},
  };
  for (const auto& c : cases) {
    const std::string name(runKeyName(c.key));
    const RunValueReading reading = readRunValue(c.key, c.given);
    ASSERT_TRUE(reading.value.has_value()) << name << " " << c.given << ": " << reading.problem;
    EXPECT_EQ(*reading.value, c.value) << name << " " << c.given;
    EXPECT_EQ(runValueText(c.key, *reading.value), c.written) << name;
    // What is written is read back the same, in a file as on its own.
    const RunFile file = parseRunFile(name + " = " + c.written + "\n", "test");
    ASSERT_TRUE(file.errors.empty()) << file.errors.front();
    ASSERT_NE(file.settings.find(c.key), nullptr) << name;
    EXPECT_EQ(file.settings.find(c.key)->value, c.value) << name;
    EXPECT_EQ(runKeyNamed(name), c.key);
  }
  // Every key has its case above.
  for (const RunKey key : allRunKeys()) {
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [key](const auto& c) {
      return c.key == key;
    })) << runKeyName(key);
  }
}

TEST(RunSettingsTest, AValueThatIsNoneOfTheKeysSaysWhatIt) {
  const struct {
    RunKey key;
    const char* given;
    const char* problem;
  } cases[] = {
      {RunKey::SensorPort, "COM11", "sensor-port needs a port from COM1 to COM10, not 'COM11'"},
      {RunKey::SensorBaud, "57600", "sensor-baud needs 4800, 9600, 19200 or 38400, not '57600'"},
      {RunKey::OutputLine, "N,7,2", "output-line needs N,8,1, O,8,2 or E,7,1, not 'N,7,2'"},
      {RunKey::AutoStart, "maybe", "auto-start needs yes or no, not 'maybe'"},
      {RunKey::TelegramRate, "3 Hz", "telegram-rate needs 20, 10, 5, 4, 2 or 1 Hz, not '3 Hz'"},
      {RunKey::Telegram, "20", "telegram needs a format's number (0 to 19) or its name, not '20'"},
      {RunKey::Telegram, "19",
       "telegram 19 ('Contact Orvane for additional formats!') sends "
       "nothing"},
      {RunKey::Telegram, "Orvane",
       "telegram needs a format's number (0 to 19) or its name, not 'Orvane'"},
      {RunKey::Telegram, "Octans",
       "telegram needs a format's number (0 to 19) or its name: 'Octans' is part of 'Octans "
       "Gyrocompass 1' and 'Octans Gyrocompass 2'"},
      {RunKey::LogColumns, "time, speed",
       "log-columns needs all, none or some of time, date, pitch, roll, uhm-heading, "
       "urt-heading, nsg-heading, heave, not 'speed'"},
      {RunKey::LogFile, "", "log-file needs a file name"},
      {RunKey::LogColumns, " , ",
       "log-columns needs all, none or some of time, date, pitch, roll, uhm-heading, "
       "urt-heading, nsg-heading, heave"},
  };
  for (const auto& c : cases) {
    const RunValueReading reading = readRunValue(c.key, c.given);
    EXPECT_FALSE(reading.value.has_value()) << c.given;
    EXPECT_EQ(reading.problem, c.problem);
  }
}

TEST(RunSettingsTest, TheFileNamesItsBadLinesAndTheLaterOfTwoLinesWins) {
  const RunFile file = parseRunFile(
      "# a gateway on the bridge\n"
      "telegram = HEHDT\n"
      "telegram-rate = 7 Hz\n"
      "\n"
      "speed = fast\n"
      "telegram = 9\n",
      "Configs/gateway.cfg");
  ASSERT_EQ(file.errors.size(), 2u);
  EXPECT_EQ(file.errors[0],
            "line 3: telegram-rate needs 20, 10, 5, 4, 2 or 1 Hz, not '7 Hz'; the settings "
            "file's stands");
  EXPECT_EQ(file.errors[1].rfind("line 5: no key 'speed': the keys are sensor-port, ", 0), 0u)
      << file.errors[1];
  ASSERT_EQ(file.settings.given.size(), 1u);
  EXPECT_EQ(file.settings.given[0].value, numberOf(9));
  EXPECT_EQ(file.settings.given[0].source, "Configs/gateway.cfg");
  EXPECT_EQ(file.settings.find(RunKey::TelegramRate), nullptr);  // the bad line sets nothing

  // The example written for a new installation sets nothing and has no mistakes.
  const RunFile example = parseRunFile(runFileTemplate(), "example");
  EXPECT_TRUE(example.settings.given.empty());
  EXPECT_TRUE(example.errors.empty());
}

TEST(RunSettingsTest, KeysStandOverTheirFieldsAndTheTextSaysWhereEachComesFrom) {
  NavSettings fromFile;
  fromFile.outputFormat = 0;
  RunSettings commandLine;
  commandLine.set(RunKey::Telegram, numberOf(6), "the command line");
  RunSettings file;
  file.set(RunKey::Telegram, numberOf(7), "Configs/gateway.cfg");
  file.set(RunKey::LogColumns, numberOf(0b101), "Configs/gateway.cfg");
  commandLine.addUnder(file);
  ASSERT_EQ(commandLine.given.size(), 2u);  // the command line's telegram, the file's columns

  NavSettings effective = fromFile;
  for (const RunSetting& setting : commandLine.given)
    applyRunValue(setting.key, setting.value, effective);
  EXPECT_EQ(effective.outputFormat, 6);
  EXPECT_EQ(effective.logTime, 1);
  EXPECT_EQ(effective.logDate, 0);
  EXPECT_EQ(effective.logPitch, 1);
  EXPECT_EQ(effective.logHeave, 0);
  EXPECT_EQ(settingsValue(RunKey::LogColumns, effective), numberOf(0b101));
  EXPECT_EQ(settingsValue(RunKey::LogFile, effective), std::nullopt);

  const std::string text = runSettingsText(effective, fromFile, commandLine);
  EXPECT_NE(text.find("telegram = NMEA $HEHDT        # the command line, over the settings "
                      "file's Robertson SKR80/82"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("log-columns = time, pitch     # Configs/gateway.cfg, over"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("sensor-port = COM1            # the settings file"), std::string::npos);
  // What it writes, read as a file, gives the same settings.
  const RunFile again = parseRunFile(text, "again");
  EXPECT_TRUE(again.errors.empty()) << again.errors.front();
  NavSettings readBack = fromFile;
  for (const RunSetting& setting : again.settings.given)
    applyRunValue(setting.key, setting.value, readBack);
  EXPECT_EQ(readBack.outputFormat, effective.outputFormat);
  EXPECT_EQ(readBack.logDate, effective.logDate);
}

}  // namespace
}  // namespace uhm
