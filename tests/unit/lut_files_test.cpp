// Correction tables in CSV and .LUT files: every line checked before anything is taken, and a
// damaged or short file refused.
#include "calibration/lut_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "calibration/lut_build.h"
#include "file_contents.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

// 360 lines "k,correction" with the given correction text for every line, one line changed.
std::string csv(const std::string& correction, int changedLine = -1,
                const std::string& changed = {}) {
  // A changed line replaces the index as well as the correction, so the caller must spell out
  // both, as in "200,30.01". The default of -1 matches no k and leaves the 360 lines regular. The
  // line end is added even to an empty changed line, which is how a blank line gets into the
  // middle of the text.
  std::string text;
  for (int k = 0; k < kLutEntries; ++k) {
    text += k == changedLine ? changed : std::to_string(k) + "," + correction;
    text += "\r\n";
  }
  return text;
}

TEST(LutCsvTest, ImportResultsForEachKindOfFault) {
  struct Case {
    const char* what;
    std::string text;
    CsvImportResult result;
  };
  const Case cases[] = {
      {"all zeros", csv("0"), CsvImportResult::Imported},
      {"a title line", "uHM heading,correction,degrees\r\n" + csv("0"),
       CsvImportResult::NotTwoFields},
      {"a title without a comma", "Corrections\r\n" + csv("0"), CsvImportResult::NotTwoFields},
      {"an empty line inside", csv("0", 100, ""), CsvImportResult::NotTwoFields},
      {"one line too many", csv("0") + "360,0\r\n", CsvImportResult::TooManyLines},
      {"one line short", csv("0").substr(0, csv("0").size() - 7), CsvImportResult::TooFewLines},
      {"empty", "", CsvImportResult::TooFewLines},
      {"30 is the limit", csv("30"), CsvImportResult::Imported},
      {"-30 is the limit", csv("-30"), CsvImportResult::Imported},
      {"30.01 is too much", csv("0", 200, "200,30.01"), CsvImportResult::OutOfRange},
      {"an infinite correction", csv("0", 5, "5,1e999"), CsvImportResult::OutOfRange},
      {"an index out of place", csv("0", 7, "8,0"), CsvImportResult::WrongIndex},
      {"an index rounded", csv("0", 7, "7.4,0"), CsvImportResult::Imported},
      {"the first failing line decides", csv("0", 3, "4,99"), CsvImportResult::WrongIndex},
      {"no final line end", csv("0").substr(0, csv("0").size() - 2), CsvImportResult::Imported},
      {"blanks around a number", csv("0", 9, " 9 , -1.5 "), CsvImportResult::Imported},
      {"an exponent", csv("0", 9, "9,1.5E-01"), CsvImportResult::Imported},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseLutCsv(c.text).result, c.result) << c.what;
}

// A refusal names its real cause: how many lines, which line, and what it gave.
TEST(LutCsvTest, EachRefusalNamesItsCause) {
  const std::pair<std::string, std::string> cases[] = {
      {csv("0").substr(0, csv("0").size() - 7), "359 lines, not 360"},
      {"0,1.0\r\n", "1 line, not 360"},
      {"", "no lines"},
      {csv("0") + "360,0\r\n", "more than 360 lines"},
      {"uHM heading,correction,degrees\r\n" + csv("0"), "line 1 has 3 fields, not 2"},
      {csv("0", 200, "200,30.01"), "line 201: the correction 30.01 is outside -30 to 30 degrees"},
      {csv("0", 5, "5,-31.5"), "line 6: the correction -31.5 is outside -30 to 30 degrees"},
      {csv("0", 7, "8,0"), "line 8 gives the index 8 where 7 belongs"},
      {csv("0"), ""},
      // What a spreadsheet writes for a cell that is no number, and what strtod half-reads:
      // none of it becomes a correction (they read as 0 or 26 degrees).
      {csv("0", 10, "10,nan"), "line 11: 'nan' is not a number"},
      {csv("0", 10, "10,#N/A"), "line 11: '#N/A' is not a number"},
      {csv("0", 10, "10,"), "line 11: '' is not a number"},
      {csv("0", 10, "10,0x1A"), "line 11: '0x1A' is not a number"},
      {csv("0", 10, "10,12abc"), "line 11: '12abc' is not a number"},
      {csv("0", 10, "10,1.0 deg"), "line 11: '1.0 deg' is not a number"},
      {csv("0", 10, "10,inf"), "line 11: 'inf' is not a number"},
      {csv("0", 0, "zero, 1.0"), "line 1: 'zero' is not a number"},
  };
  for (const auto& [text, told] : cases)
    EXPECT_EQ(csvRefusalText(parseLutCsv(text)), told);
}

TEST(LutCsvTest, CorrectionsAreDegreesRoundedToTenthsWithHalvesToEven) {
  std::string text = csv("0", 1, "1,1.25");
  text = text.replace(text.find("2,0"), 3, "2,1.75");
  text = text.replace(text.find("3,0"), 3, "3,-0.05");
  const CsvImport import = parseLutCsv(text);
  ASSERT_EQ(import.result, CsvImportResult::Imported);
  // 1.25 degrees is 12.5 tenths and goes down to the even 12, while 1.75 degrees is 17.5 tenths
  // and goes up to the even 18. Rounding halves away from zero would give 13 here.
  EXPECT_EQ(import.entries[1], 12);
  EXPECT_EQ(import.entries[2], 18);
  EXPECT_EQ(import.entries[3], 0);  // -0.5 tenths: the even neighbour
  EXPECT_EQ(import.trace.back(), "Correct LUT file size read");
}

// The export writes degrees, as the import reads them: once the export wrote tenths, and a
// table re-imported came back ten times too large without a word.
TEST(LutCsvTest, ExportWritesDegreesWithOneDecimal) {
  LutTable table;
  table.valid = 1;
  // Entries are tenths of a degree. The -3 checks that the sign survives when the whole degrees
  // are zero: it must come out as -0.3.
  table.entries[1] = -25;
  table.entries[2] = -3;
  table.entries[359] = 300;
  const std::string text = lutCsvText(table);
  // The three lines take 9 characters each. A correction that is not negative has a space where
  // the minus sign would stand, which keeps the widths equal.
  EXPECT_EQ(text.substr(0, 27), " 0, 0.0\r\n 1,-2.5\r\n 2,-0.3\r\n");
  EXPECT_NE(text.find(" 359, 30.0\r\n"), std::string::npos);
}

// A table built from a turn with a real deviation (not the same everywhere), exported and
// imported again, is the same table to the tenth.
TEST(LutCsvTest, ABuiltTableExportedAndImportedIsTheSameTable) {
  auto acquisition = std::make_unique<CalibrationAcquisition>();
  for (std::size_t bin = 0; bin < kCalibrationBins; ++bin) {
    const double c = static_cast<double>(bin) * 3.14159265358979 / 180.0;
    // This runs from about -1.85 degrees at 210 and 330 to 4.9 degrees at 90, so the table gets
    // entries of both signs and of many sizes.
    const double deviation = 3.0 * std::sin(c) - 1.5 * std::cos(2 * c) + 0.4;
    acquisition->binCount[bin] = 4;
    for (std::size_t slot = 0; slot < 4; ++slot) {
      // The uHM reads low by the deviation, so the correction to build is the deviation itself.
      // The four samples of a bin spread over 0.15 degrees, as repeated readings would.
      double uhm = static_cast<double>(bin) - deviation + 0.05 * static_cast<double>(slot);
      // Headings must stay from 0 to below 360. In bin 359 the deviation is about -1.15, so the
      // first sample would be 360.15 and becomes 0.15.
      if (uhm < 0) uhm += 360.0;
      if (uhm >= 360.0) uhm -= 360.0;
      acquisition->samples[slot][bin] = static_cast<float>(uhm);
    }
  }
  const LutTable built =
      buildLookupTable(*acquisition, {{2026, 12, 16}, {9, 0, 0, 0}}, [](std::string_view) {});
  ASSERT_EQ(built.valid, 1);
  const auto [low, high] = std::minmax_element(built.entries.begin(), built.entries.end());
  // A flat or empty table would also survive the round trip, so the spread is checked before the
  // comparison can mean much.
  ASSERT_LT(*low, -15);  // corrections of several degrees, both ways
  ASSERT_GT(*high, 15);
  const CsvImport again = parseLutCsv(lutCsvText(built));
  ASSERT_EQ(again.result, CsvImportResult::Imported);
  // Only the entries are compared, since the CSV lines carry an index and a correction but not the
  // table's description.
  EXPECT_EQ(again.entries, built.entries);
}

class LutFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs that run at the same time out of each other's folder.
    // Tests within one process use the same name in turn, which works because TearDown removes the
    // folder after each.
    folder = fs::temp_directory_path() / ("uhmnav-lut-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    table.valid = 1;
    // The entries run from -180 to 179 without a repeat, so a shifted, swapped or sign-damaged
    // entry shows up in a comparison.
    for (std::size_t k = 0; k < table.entries.size(); ++k)
      table.entries[k] = static_cast<std::int16_t>(static_cast<int>(k) - 180);
    table.description = lutDescription({{2025, 3, 7}, {14, 5, 9, 0}});
  }
  void TearDown() override { fs::remove_all(folder); }
  // Reads the file as raw bytes. Characters that are negative as char keep their bit pattern when
  // converted to an unsigned byte.
  std::vector<std::uint8_t> bytes(const fs::path& file) {
    const std::string text = test::fileContents(file);
    return {text.begin(), text.end()};
  }

  fs::path folder;
  LutTable table;
};

TEST_F(LutFileTest, SavedTableLoadsBackWhole) {
  const fs::path file = folder / "table.LUT";
  ASSERT_TRUE(writeLutFile(file, table));
  EXPECT_EQ(fs::file_size(file), 748u);
  const LutFileLoad load = parseLutFile(bytes(file));
  ASSERT_EQ(load.result, LutFileResult::Loaded);
  EXPECT_EQ(load.table.entries, table.entries);
  EXPECT_EQ(load.table.description, table.description);
  EXPECT_EQ(load.table.valid, 1);
}

TEST_F(LutFileTest, DamagedShortAndForeignFiles) {
  const fs::path file = folder / "table.LUT";
  ASSERT_TRUE(writeLutFile(file, table));
  std::vector<std::uint8_t> record = bytes(file);

  std::vector<std::uint8_t> changed = record;
  changed[100] ^= 0x01;  // one entry byte
  EXPECT_EQ(parseLutFile(changed).result, LutFileResult::CrcError);

  EXPECT_EQ(parseLutFile(std::vector<std::uint8_t>(record.begin(), record.end() - 1)).result,
            LutFileResult::TooShort);
  EXPECT_EQ(parseLutFile(std::vector<std::uint8_t>{}).result, LutFileResult::TooShort);

  // Written by the uHM's own tools with another kind byte, and with bytes after the record.
  LutFrame flash = encodeLutFrame(table, LutKind::UhmFlash);
  std::vector<std::uint8_t> longer(flash.begin(), flash.end());
  longer.insert(longer.end(), {1, 2, 3});
  EXPECT_EQ(parseLutFile(longer).result, LutFileResult::Loaded);

  // A sound CRC over an entry no correction can be (3276.7 degrees): refused, naming it; a
  // built table's large corrections (here 90 degrees) are a table's all the same.
  for (const auto& [entry, loaded] :
       {std::pair{std::int16_t{32767}, false}, std::pair{std::int16_t{-1801}, false},
        std::pair{std::int16_t{900}, true}, std::pair{std::int16_t{-1800}, true}}) {
    LutTable wild = table;
    wild.entries[42] = entry;
    const LutFrame frame = encodeLutFrame(wild, LutKind::ToUhm);
    const LutFileLoad load = parseLutFile(std::vector<std::uint8_t>(frame.begin(), frame.end()));
    EXPECT_EQ(load.result, loaded ? LutFileResult::Loaded : LutFileResult::OutOfRange) << entry;
    if (!loaded) {
      EXPECT_EQ(load.badEntry, 42u);
    }
  }
}

TEST_F(LutFileTest, SavingOverALongerFileLeavesNoOldBytes) {
  const fs::path file = folder / "table.LUT";
  // The temporary stream is closed at the end of this statement, so the 2000 bytes are in the file
  // before the table is written over them.
  std::ofstream(file, std::ios::binary) << std::string(2000, 'x');
  ASSERT_TRUE(writeLutFile(file, table));
  EXPECT_EQ(fs::file_size(file), 748u);
  // A missing folder is not created; the write reports failure by returning false.
  EXPECT_FALSE(writeLutFile(folder / "no-such-folder" / "table.LUT", table));
}

TEST(LutFileNameTest, SuggestedNamesCarryTheSerialDateAndTime) {
  const LocalDateTime when{{2026, 12, 15}, {9, 5, 7, 0}};
  // The time is written with dashes because Windows file names cannot hold colons. One-digit
  // hours, minutes and seconds are padded to two digits, and a serial number of -1 gives the
  // "Unknown" wording.
  EXPECT_EQ(suggestedLutFileName(1234, when, LutFileKind::CsvExport),
            "uHM Serial Number 1234 Calibration Look-up Table exported on 15-Dec-26 at "
            "09-05-07.csv");
  EXPECT_EQ(suggestedLutFileName(-1, when, LutFileKind::NativeSave),
            "uHM Unknown Serial Number Calibration Look-up Table saved on 15-Dec-26 at "
            "09-05-07.LUT");
}

}  // namespace
}  // namespace uhm
