#include "setup/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/form_names.h"
#include "core/schedule.h"
#include "display/main_window_controls.h"
#include "file_contents.h"
#include "formats/settings_record.h"
#include "protocol/byte_order.h"
#include "test_app.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class SettingsFileTest : public ::testing::Test {
 protected:
  fs::path file() { return settingsFilePath(*t.app); }
  Bytes readFile() {
    const std::string content = test::fileContents(file());
    return Bytes(content.begin(), content.end());
  }
  // Replaces the whole file, so a shorter record leaves no old tail behind. The temporary stream
  // closes at the end of its statement, which puts the bytes in the file before a load follows.
  void writeFile(const Bytes& bytes) {
    fs::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // Port 4 and offset -7 mark these settings as the file's own: a load that fell back to defaults
  // would show port 1.
  Bytes validRecord() {
    NavSettings settings;
    settings.sensorPort = 4;
    settings.headingOffset = -7;
    const SettingsRecord record = encodeSettings(settings);
    return Bytes(record.begin(), record.end());
  }
  std::vector<std::string> lines() { return t.statusLines(); }

  test::TestApp t;
};

TEST_F(SettingsFileTest, EveryFieldHasItsOffset) {
  // Each integer gets a value of its own, so a field at the wrong place shows.
  NavSettings s;
  // The two lists run in step: the field at index i belongs at offsets[i]. The jump from 72 to 176
  // is the log file name, 100 characters from 76 to 175. The last integer ends at 236, where the
  // two CRC bytes follow.
  std::int32_t NavSettings::*const fields[] = {
      &NavSettings::sensorPort,        &NavSettings::sensorBaud,
      &NavSettings::outputPort,        &NavSettings::outputBaud,
      &NavSettings::outputLineFormat,  &NavSettings::outputAutoStart,
      &NavSettings::outputRate,        &NavSettings::outputFormat,
      &NavSettings::logRate,           &NavSettings::logTime,
      &NavSettings::logDate,           &NavSettings::logPitch,
      &NavSettings::logRoll,           &NavSettings::logUhmHeading,
      &NavSettings::logUrtHeading,     &NavSettings::logNsgHeading,
      &NavSettings::logHeave,          &NavSettings::logOverwrite,
      &NavSettings::logSeparator,      &NavSettings::headingSmoothing,
      &NavSettings::attitudeSmoothing, &NavSettings::temperatureUnit,
      &NavSettings::heaveUnit,         &NavSettings::headingOffset,
      &NavSettings::nsgHeadingOffset,  &NavSettings::pitchOffset,
      &NavSettings::rollOffset,        &NavSettings::heaveOffset,
      &NavSettings::reserved,          &NavSettings::useNsgHeading,
      &NavSettings::useUhmHeading,     &NavSettings::pitchAlarmLimit,
      &NavSettings::rollAlarmLimit,    &NavSettings::temperatureAlarmLimit};
  const std::size_t offsets[] = {0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  44,
                                 48,  52,  56,  60,  64,  68,  72,  176, 180, 184, 188, 192,
                                 196, 200, 204, 208, 212, 216, 220, 224, 228, 232};
  // Gives -1000 to the first field and -1033 to the last. Negative values also show whether the
  // sign survives.
  for (std::size_t i = 0; i < std::size(fields); ++i)
    s.*fields[i] = -1000 - static_cast<int>(i);
  setLogFileName(s, "C:\\logs\\run.txt");
  const SettingsRecord record = encodeSettings(s);
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    EXPECT_EQ(i32le(record, offsets[i]), -1000 - static_cast<int>(i)) << "offset " << offsets[i];
  }
  // The name has 15 characters and so fills bytes 76 to 90. Byte 175, the last of its space, must
  // be a blank.
  EXPECT_EQ(std::string(record.begin() + 76, record.begin() + 91), "C:\\logs\\run.txt");
  EXPECT_EQ(record[175], ' ');
  EXPECT_TRUE(settingsCrcMatches(record));

  const NavSettings back = decodeSettings(record);
  for (const auto field : fields)
    EXPECT_EQ(back.*field, s.*field);
  EXPECT_EQ(logFileName(back), "C:\\logs\\run.txt");
}

TEST_F(SettingsFileTest, FirstStartWritesDefaultsAndTheSecondLoadsThem) {
  t.start();
  // No file was there, which is error -1, and the start has already written the defaults as a full
  // record.
  EXPECT_EQ(readFile().size(), 238u);
  const auto first = lines();
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], "12:34:56 Config. file load Failed!");
  EXPECT_EQ(first[1], "Error -1 Loading defaults");
  // Saving must not leave a file with this ending next to the real one.
  EXPECT_FALSE(fs::exists(file().string() + ".new"));

  // The written file is carried into another program's home, so the second start can know it from
  // the disk alone.
  test::TestApp second;
  fs::create_directories(second.home / "Configs");
  fs::copy(file(), second.home / "Configs" / kSettingsFileName,
           fs::copy_options::overwrite_existing);
  second.start();
  EXPECT_EQ(second.statusLines()[0], "12:34:56 Config. file loaded OK.");
}

TEST_F(SettingsFileTest, AnyFlippedBitIsCaughtAndDefaultsWrittenBack) {
  const Bytes good = validRecord();
  // Covers the 236 bytes before the CRC, 1888 single-bit changes in all; a CRC finds any single
  // flipped bit. The damaged record is written anew for each, because the failed load before it
  // has put defaults in the file.
  for (std::size_t byte = 0; byte < 236; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes damaged = good;
      damaged[byte] ^= static_cast<std::uint8_t>(1 << bit);
      writeFile(damaged);
      ASSERT_EQ(loadSettings(*t.app), kSettingsDamaged) << byte << ":" << bit;
      ASSERT_EQ(t.app->settings.sensorPort, 1);  // the default, not the file's 4
    }
  }
  // The file still holds what the last failed load wrote, and it must equal the encoded defaults
  // byte for byte.
  const SettingsRecord defaults = encodeSettings(NavSettings{});
  EXPECT_EQ(readFile(), Bytes(defaults.begin(), defaults.end()));
}

TEST_F(SettingsFileTest, DamagedFilesOfEveryKind) {
  Bytes swapped = validRecord();
  std::swap(swapped[236], swapped[237]);
  Bytes longer = validRecord();
  longer.insert(longer.end(), {1, 2, 3, 4});
  const Bytes good = validRecord();
  const std::vector<std::pair<Bytes, std::int32_t>> table = {
      {swapped, kSettingsDamaged},
      {Bytes{}, kSettingsDamaged},        // an empty file
      {Bytes(100, 0), kSettingsDamaged},  // zeros pass a CRC; too short
      {Bytes(238, 0), kSettingsDamaged},  // zeros pass a CRC; no save writes them
      {Bytes(good.begin(), good.begin() + 237), kSettingsDamaged},
      {longer, kSettingsLoaded},  // the first 238 bytes count
      {good, kSettingsLoaded},
  };
  for (const auto& [bytes, result] : table) {
    writeFile(bytes);
    EXPECT_EQ(loadSettings(*t.app), result) << bytes.size();
    if (result == kSettingsLoaded) {
      EXPECT_EQ(t.app->settings.headingOffset, -7);
    } else {
      EXPECT_EQ(readFile().size(), 238u);
    }
  }
}

// A settings file that is not a file: a FIFO (it held the start for ever), or a link planted
// to another file, whose target the defaults must not overwrite.
TEST_F(SettingsFileTest, AFifoOrALinkForTheSettingsFileIsDamagedAndTouchesNothingElse) {
  fs::create_directories(file().parent_path());
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  EXPECT_EQ(loadSettings(*t.app), kSettingsDamaged);
  EXPECT_EQ(readFile().size(), 238u);  // a file of defaults in its place

  const fs::path decoy = t.home / "decoy";
  { std::ofstream(decoy) << "root:x:0:0\n"; }
  fs::remove(file());
  fs::create_symlink(decoy, file());
  EXPECT_EQ(loadSettings(*t.app), kSettingsDamaged);
  EXPECT_EQ(test::fileContents(decoy), "root:x:0:0\n");
  EXPECT_FALSE(fs::is_symlink(file()));
  EXPECT_EQ(loadSettings(*t.app), kSettingsLoaded);  // the defaults written in its place
}

TEST_F(SettingsFileTest, StartUpReportsADamagedFile) {
  // A file that exists but can't be used is reported as -2, unlike the -1 of a missing one.
  writeFile(Bytes(50, 0xFF));
  t.start();
  EXPECT_EQ(lines()[0], "12:34:56 Config. file load Failed!");
  EXPECT_EQ(lines()[1], "Error -2 Loading defaults");
}

TEST_F(SettingsFileTest, AFailedWriteIsReportedNotSilent) {
  // The settings folder is a file: nothing can be written there.
  std::ofstream(t.home / "Configs") << "in the way";
  t.start();
  const auto all = lines();
  EXPECT_NE(std::find(all.begin(), all.end(), "12:34:56 Config. file save Failed!"), all.end());
  EXPECT_EQ(t.app->settings.sensorPort, 1);
}

TEST_F(SettingsFileTest, TheUnitPicturesFollowTheSettingsOnTheNextDisplayTick) {
  t.start();
  t.app->settings.temperatureUnit = 1;
  t.app->settings.heaveUnit = 1;
  // Saving alone is not enough to check the pictures: they are compared after a display tick.
  saveSettings(*t.app);
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(t.kit.control(kMainForm, TemperatureUnitPicture)->pictureName, "%TEMPF");
  EXPECT_EQ(t.kit.control(kMainForm, HeaveUnitPicture)->pictureName, "%HEAVEFTS");
  EXPECT_EQ(t.kit.control(kMainForm, HeaveScalePicture)->pictureName, "%HEAVESCALEFT");
  t.app->settings.temperatureUnit = 7;  // unknown: left as it is
  saveSettings(*t.app);
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(t.kit.control(kMainForm, TemperatureUnitPicture)->pictureName, "%TEMPF");
  // The unknown unit is stored as it is, not corrected, while the picture keeps the last known
  // one. The lambda copies the file into a record of fixed size, so the file must not be longer
  // than that.
  EXPECT_EQ(decodeSettings([&] {
              SettingsRecord r{};
              const Bytes bytes = readFile();
              std::copy(bytes.begin(), bytes.end(), r.begin());
              return r;
            }())
                .temperatureUnit,
            7);
}

TEST_F(SettingsFileTest, UnknownUnitsCreateNoUnitPicture) {
  t.app->settings.heaveUnit = 3;
  // Stored before the start, so the unit is already unknown when the form is built. There is no
  // earlier picture to keep, and both heave pictures are missing, while the temperature picture
  // does not depend on this setting.
  t.storeSettings();
  t.start();
  EXPECT_TRUE(t.kit.controlExists(kMainForm, TemperatureUnitPicture));
  EXPECT_FALSE(t.kit.controlExists(kMainForm, HeaveUnitPicture));
  EXPECT_FALSE(t.kit.controlExists(kMainForm, HeaveScalePicture));
}

TEST(SettingsRecordTest, LogFileNameKeepsAtMost100Characters) {
  NavSettings s;
  setLogFileName(s, std::string(150, 'x'));
  EXPECT_EQ(logFileName(s), std::string(100, 'x'));
  // A shorter name after a long one must not let the old characters show through. It has 10
  // characters, so index 10 is the first place behind it and has to be blank again.
  setLogFileName(s, "/tmp/a.log");
  EXPECT_EQ(logFileName(s), "/tmp/a.log");
  EXPECT_EQ(s.logFileName[10], ' ');
  EXPECT_EQ(logFileName(NavSettings{}), "");
}

}  // namespace
}  // namespace uhm
