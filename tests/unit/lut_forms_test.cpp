// The table utility forms through the fake kit: files in and out of the PC buffer, and the
// buffer untouched by every failure.
#include "calibration/lut_forms.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "calibration/calibration_form_controls.h"
#include "calibration/heading_calibration.h"
#include "calibration/lut_files.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "display/main_window_controls.h"
#include "file_contents.h"
#include "setup/setup_form_controls.h"
#include "test_app.h"

namespace uhm {
namespace {

class LutFormsTest : public ::testing::Test {
 protected:
  // Goes through the main and setup forms as a user would, so the calibration form, whose labels
  // the tests read, is open behind the file form. A failed assertion here keeps the test body from
  // running.
  void SetUp() override {
    t.start();
    t.openSensorLink();
    t.state().linkState = LinkState::Flowing;
    t.state().headingState = HeadingState::Magnetic;
    // Both states are set by hand before this call, so that it sees a flowing link and a magnetic
    // heading.
    updateUhmGood(*t.app);
    t.kit.click(kMainForm, SetupButton);
    t.kit.click(kSetupForm, CalibrateUhmButton);
    ASSERT_TRUE(openForm(*t.app, kLutFileForm));
    table.valid = 1;
    // The one entry that is not zero, -2.5 degrees at 7, is what the tests look for in files,
    // cards and the buffer.
    table.entries[7] = -25;
    table.description = lutDescription({{2026, 12, 15}, {9, 0, 0, 0}});
  }
  // Gives an empty title when no box has been shown yet, so a comparison fails plainly instead of
  // reading from an empty list.
  std::string lastBoxTitle() { return t.kit.boxes.empty() ? "" : t.kit.boxes.back().title; }
  // Queues the path that the next file dialog returns, so it must be called before the click. A
  // dialog that finds no queued answer counts as cancelled.
  void answer(const std::string& path) { t.kit.dialogAnswers.emplace_back(path); }

  test::TestApp t;
  LutTable table;
};

TEST_F(LutFormsTest, SaveThenLoadBringsTheSameTableBack) {
  t.state().pcLut = table;
  const std::string file = (t.home / "Configs" / "table.LUT").string();
  // The part from the bar onwards must be dropped from the dialog's answer. The load below uses
  // the bare path and would not find the file otherwise.
  answer(file + "|ignored");
  t.kit.click(kLutFileForm, SaveLutButton);
  EXPECT_EQ(lastBoxTitle(), "LUT File Saved!");
  EXPECT_EQ(t.kit.dialogs.back().startFolder, t.app->paths.settingsFolder.string());
  // The first 26 characters are compared, which leaves out the date and time that follow. No
  // serial number has been set here, hence "Unknown".
  EXPECT_EQ(t.kit.dialogs.back().startName.substr(0, 26), "uHM Unknown Serial Number ");

  // The buffer is emptied first, so what the checks below find can only have come from the file.
  t.state().pcLut = LutTable{};
  answer(file);
  t.kit.click(kLutFileForm, LoadLutButton);
  EXPECT_EQ(lastBoxTitle(), "LUT File Loaded OK");
  EXPECT_NE(t.statusLines().back().find("Deviation coefficients: A="), std::string::npos);
  EXPECT_EQ(t.state().pcLut.valid, 1);
  EXPECT_EQ(t.state().pcLut.entries, table.entries);
  EXPECT_EQ(t.state().pcLut.description, table.description);
}

TEST_F(LutFormsTest, FilesThatFailLeaveThePcBufferAlone) {
  t.state().pcLut = table;
  const auto unchanged = [&] { EXPECT_EQ(t.state().pcLut.entries, table.entries); };
  t.kit.click(kLutFileForm, LoadLutButton);  // cancelled
  EXPECT_EQ(lastBoxTitle(), "Filename Error!");
  answer((t.home / "missing.LUT").string());
  t.kit.click(kLutFileForm, LoadLutButton);
  EXPECT_EQ(lastBoxTitle(), "File not found!");
  const std::string shortFile = (t.home / "short.LUT").string();
  // A file too short for a record gets the same "CRC Error!" box as a damaged one; the form does
  // not tell the two apart in its title.
  std::ofstream(shortFile, std::ios::binary) << std::string(100, '\0');
  answer(shortFile);
  t.kit.click(kLutFileForm, LoadLutButton);
  EXPECT_EQ(lastBoxTitle(), "CRC Error!");
  unchanged();

  const std::string csv = (t.home / "bad.csv").string();
  // A single field where two belong. An import reports its result on the calibration form's status
  // label, so that is where the code is read.
  std::ofstream(csv, std::ios::binary) << "title\r\n";
  answer(csv);
  t.kit.click(kLutFileForm, ImportCsvButton);
  EXPECT_EQ(t.kit.text(kHeadingCalForm, CalStatusLabel),
            "Failed to import Look Up Table with error code -3");
  unchanged();
}

TEST_F(LutFormsTest, CsvImportFillsTheBufferAndSaysSoOnTheCalibrationForm) {
  // Index 3 gets 1.25 degrees, which is 12.5 tenths and is stored as the even 12. That is why the
  // status line below speaks of 1.2 and not 1.3.
  std::string text;
  for (int k = 0; k < 360; ++k)
    text += std::to_string(k) + "," + (k == 3 ? "1.25" : "0") + "\r\n";
  const std::string csv = (t.home / "good.csv").string();
  std::ofstream(csv, std::ios::binary) << text;
  answer(csv);
  t.kit.click(kLutFileForm, ImportCsvButton);
  EXPECT_EQ(t.kit.text(kHeadingCalForm, CalStatusLabel), "Look Up Table imported successfully");
  EXPECT_EQ(t.state().pcLut.valid, 1);
  EXPECT_EQ(t.state().pcLut.entries[3], 12);
  EXPECT_EQ(t.kit.text(kHeadingCalForm, PcTableLabel),
            "15-Dec-26 12:34:56");  // The deviation model of the imported table: a single 1.2 deg
                                    // bump at 3 deg is a tiny A
  // (1.2 / 360), C and E (2 x 1.2 / 360 x cos 3 and cos 6) and almost all residual.
  EXPECT_EQ(t.statusLines().back(),
            "12:34:56 Deviation coefficients: A=+0.00 B=+0.00 C=+0.01 D=+0.00 E=+0.01 (fit "
            "residual 0.06 deg RMS); largest deviation 1.2 E at 003");
}

TEST_F(LutFormsTest, ExportNeedsATableAndEraseAsksFirst) {
  // The buffer is still empty here, so the refusal must come before a file is written.
  t.kit.click(kLutFileForm, ExportCsvButton);
  EXPECT_EQ(lastBoxTitle(), "No Data to Save!");
  t.state().pcLut = table;
  const std::string csv = (t.home / "out.csv").string();
  answer(csv);
  t.kit.click(kLutFileForm, ExportCsvButton);
  EXPECT_EQ(lastBoxTitle(), "CSV File Saved!");
  // The folder does not exist, so the write fails although the table is valid.
  answer((t.home / "no-such-folder" / "out.LUT").string());
  t.kit.click(kLutFileForm, SaveLutButton);
  EXPECT_EQ(lastBoxTitle(), "Save Failed!");  // never "Saved" for a file that is not there
  EXPECT_EQ(test::fileContents(csv).substr(0, 9), " 0, 0.0\r\n");
  EXPECT_NE(test::fileContents(csv).find(" 7,-2.5\r\n"), std::string::npos);

  // Answers for message boxes are queued before the click, like those for file dialogs. "No" must
  // leave the table as it was.
  t.kit.boxAnswers.push_back(BoxAnswer::No);
  t.kit.click(kLutFileForm, ErasePcTableButton);
  EXPECT_EQ(t.state().pcLut.valid, 1);
  t.kit.boxAnswers.push_back(BoxAnswer::Yes);
  t.kit.click(kLutFileForm, ErasePcTableButton);
  EXPECT_EQ(t.state().pcLut.valid, 0);
  // Erasing clears the entries as well as the valid mark, so old corrections cannot reappear if
  // the mark is set again.
  EXPECT_EQ(t.state().pcLut.entries[7], 0);
  EXPECT_EQ(t.kit.boxes.back().title, "Are you sure?");
}

// "Deviation Card..." on the calibration form: the PC table's card goes to the document writer
// under the chosen name (".pdf" added); nothing without a table or after a cancel, and a write
// that fails is said to have failed.
struct WrittenCard {
  DeviationCard card;
  std::string path;
  bool fail = false;
  int calls = 0;
};
// It stands outside the fixture so that the writers below, which capture nothing, can reach it. It
// outlives a test, so both tests that use it reset it first.
WrittenCard cardWritten;

TEST_F(LutFormsTest, TheDeviationCardOfThePcTableGoesToTheDocumentWriter) {
  cardWritten = {};
  // Stands in for the document writer and keeps what it was given. With fail set, it returns false
  // and leaves its reason in error, which the form is expected to pass on.
  t.app->writeDeviationCard = [](const DeviationCard& card, const std::string& path,
                                 std::string& error) {
    ++cardWritten.calls;
    cardWritten.card = card;
    cardWritten.path = path;
    if (cardWritten.fail) error = "disk full";
    return !cardWritten.fail;
  };
  t.state().pcLut = LutTable{};
  t.kit.click(kHeadingCalForm, DeviationCardButton);
  EXPECT_EQ(lastBoxTitle(), "No Data!");

  t.state().pcLut = table;
  t.state().uhmSerialNumber = 1177;
  t.kit.click(kHeadingCalForm, DeviationCardButton);  // the dialog cancelled
  // Zero calls covers both clicks so far: the one without a table and the one whose dialog was
  // cancelled.
  EXPECT_EQ(cardWritten.calls, 0);
  EXPECT_EQ(t.kit.dialogs.back().startName.substr(0, 40),
            "uHM Serial Number 1177 Deviation Card of");

  answer((t.home / "card").string());
  t.kit.click(kHeadingCalForm, DeviationCardButton);
  // Asserted first, because the checks that follow read what this one call stored.
  ASSERT_EQ(cardWritten.calls, 1);
  EXPECT_EQ(cardWritten.path, (t.home / "card.pdf").string());
  EXPECT_EQ(cardWritten.card.serial, "uHM serial number 1177");
  ASSERT_EQ(cardWritten.card.rows.size(), 24u);
  // The card holds degrees, so the entry of -25 tenths arrives as -2.5.
  EXPECT_DOUBLE_EQ(cardWritten.card.table[7], -2.5);
  EXPECT_NE(t.statusLines().back().find("Deviation card written to"), std::string::npos);

  cardWritten.fail = true;
  answer((t.home / "card.pdf").string());
  t.kit.click(kHeadingCalForm, DeviationCardButton);
  EXPECT_EQ(lastBoxTitle(), "Save Failed!");
  // The writer's own reason must reach the user inside the box, not just the general title.
  EXPECT_NE(t.kit.boxes.back().text.find("disk full"), std::string::npos);
}

// The acquisition's warnings go on the card of the table built from it, and not on the card
// of a table loaded after the build.
TEST_F(LutFormsTest, TheCardCarriesTheWarningsOnlyOfTheTableBuiltFromTheAcquisition) {
  cardWritten = {};
  t.app->writeDeviationCard = [](const DeviationCard& card, const std::string&, std::string&) {
    ++cardWritten.calls;
    cardWritten.card = card;
    return true;
  };
  // A whole acquisition, every sample taken in a fast turn: a warning of its own.
  CalibrationAcquisition& a = t.state().calibration;
  // The samples equal their bin's heading, so the table itself has nothing to correct. Filling the
  // bins just to their minimum is enough for the table to be built.
  for (std::size_t bin = 0; bin < kCalibrationBins; ++bin) {
    a.binCount[bin] = a.minimumPerBin;
    for (int i = 0; i < a.minimumPerBin; ++i)
      a.samples[static_cast<std::size_t>(i)][bin] = static_cast<float>(bin);
  }
  // Both counts become 3 times the number of bins, so the whole acquisition counts as fast, well
  // above the fifth from which the warning is given.
  a.samplesTaken = a.fastSamples = 3 * kCalibrationBins;
  a.state = 2;
  t.kit.click(kHeadingCalForm, BuildTableButton);
  ASSERT_EQ(t.state().pcLut.valid, 1);
  answer((t.home / "built.pdf").string());
  t.kit.click(kHeadingCalForm, DeviationCardButton);
  ASSERT_EQ(cardWritten.calls, 1);
  const std::vector<std::string>& warned = cardWritten.card.warnings;
  // Other warnings may stand beside this one, so the list is searched. Finding the text at
  // position 0 means that the warning starts with it.
  EXPECT_TRUE(std::any_of(warned.begin(), warned.end(), [](const std::string& w) {
    return w.find("WARNING: the vessel turned faster") == 0;
  }));

  const std::string file = (t.home / "other.LUT").string();
  t.state().pcLut = table;
  // The same path is queued twice, once for the save and once for the load. The buffer was set
  // directly above, so the load through the form is what has to part the table from the
  // acquisition, whose fast samples are still in the state.
  answer(file);
  t.kit.click(kLutFileForm, SaveLutButton);
  answer(file);
  t.kit.click(kLutFileForm, LoadLutButton);
  ASSERT_EQ(lastBoxTitle(), "LUT File Loaded OK");
  answer((t.home / "loaded.pdf").string());
  t.kit.click(kHeadingCalForm, DeviationCardButton);
  ASSERT_EQ(cardWritten.calls, 2);
  // The acquisition would still earn its warning, so an empty list shows that the card no longer
  // draws on it.
  EXPECT_TRUE(cardWritten.card.warnings.empty());
}

// A name typed without an extension gets the one of its kind; a name with one keeps it.
TEST_F(LutFormsTest, SavedNamesGetTheirDefaultExtension) {
  t.state().pcLut = table;
  // The last two cases show that an extension is kept even when its case or its kind differs from
  // the default: "kept.lut" stays in lower case and "sheet.txt" is not turned into a CSV name.
  const struct {
    int button;
    std::string typed, written;
  } cases[] = {
      {SaveLutButton, "table", "table.LUT"},
      {ExportCsvButton, "export", "export.csv"},
      {SaveLutButton, "kept.lut", "kept.lut"},
      {ExportCsvButton, "sheet.txt", "sheet.txt"},
  };
  for (const auto& c : cases) {
    answer((t.home / c.typed).string());
    t.kit.click(kLutFileForm, c.button);
    EXPECT_TRUE(std::filesystem::is_regular_file(t.home / c.written)) << c.typed;
  }
  // The dialog of the last case was an export. The extension is handed to the dialog without its
  // dot.
  EXPECT_EQ(t.kit.dialogs.back().defaultExtension, "csv");
}

// A file far larger than a table (picked by mistake) is refused before it is read.
TEST_F(LutFormsTest, ACsvFileLargerThanATableCanBeIsNotRead) {
  t.state().pcLut = table;
  const std::string big = (t.home / "week.log").string();
  {
    // The inner block closes the stream, so the whole file is on disk before the import looks at
    // its size.
    std::ofstream out(big, std::ios::binary);
    const std::string line = "1,0\r\n";
    // The loop stops once the file has passed the limit. At 64 KiB, 65536 bytes, lines of 5 bytes
    // give 13108 lines and 65540 bytes, just 4 over.
    for (std::uintmax_t written = 0; written <= kLargestLutCsvBytes; written += line.size())
      out << line;
  }
  answer(big);
  t.kit.click(kLutFileForm, ImportCsvButton);
  EXPECT_EQ(t.kit.text(kHeadingCalForm, CalStatusLabel),
            "Failed to import Look Up Table with error code -2");
  // The status line gives the size as the cause and names the file without its folder. Had the
  // file been read, its first line would have failed for giving index 1 where 0 belongs.
  EXPECT_EQ(t.statusLines().back(),
            "12:34:56 week.log not imported: 64 KiB is more than a table's 360 lines can be");
  EXPECT_EQ(t.state().pcLut.entries, table.entries);
}

TEST_F(LutFormsTest, ManagementButtonsSendTheirCommands) {
  ASSERT_TRUE(openForm(*t.app, kLutManagementForm));
  // Whatever was written to the sensor while the forms opened is dropped, so that only the clicks
  // below are counted.
  t.ports.sensor().writes.clear();
  t.kit.click(kLutManagementForm, ReadTablesButton);
  t.kit.click(kLutManagementForm, RamToFlashButton);
  t.kit.click(kLutManagementForm, EraseUhmTablesButton);
  t.kit.click(kLutManagementForm, PcToRamButton);  // empty buffer: nothing
  std::vector<int> sent;
  // The byte at position 3 of a written frame tells the commands apart, so comparing it checks
  // both which ones were sent and their order.
  for (const auto& frame : t.ports.sensor().writes)
    sent.push_back(frame[3]);
  // Three commands for four clicks: sending the PC table to RAM adds nothing, since this test
  // never puts a table in the buffer.
  EXPECT_EQ(sent, (std::vector<int>{49, 51, 52}));
  t.kit.click(kLutManagementForm, ManagementCloseButton);
  // Closing takes away the management form alone; the calibration form it was used with stays
  // open.
  EXPECT_FALSE(t.kit.formExists(kLutManagementForm));
  EXPECT_TRUE(t.kit.formExists(kHeadingCalForm));
}

}  // namespace
}  // namespace uhm
