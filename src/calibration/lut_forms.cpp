// The two table utility forms of the calibration form: moving tables between the PC and the
// uHM, and between the PC and files.
#include "calibration/lut_forms.h"

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calibration/calibration_form_controls.h"
#include "calibration/calibration_history.h"
#include "calibration/lut_build.h"
#include "calibration/lut_files.h"
#include "calibration/lut_quality.h"
#include "calibration/lut_transfer.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "core/status_list.h"
#include "link/commands.h"
#include "platform/clock.h"
#include "platform/file_dialog_filters.h"
#include "platform/files.h"

namespace uhm {
namespace {

using namespace form;

// Column and row give the top left cell. With 24 by 6 cells to a button, columns 3, 29 and 55
// leave two cells between neighbours, and rows 1 and 8 leave one.
constexpr ControlSpec bigButton(int id, double column, double row, std::string_view caption) {
  return withFont(11, multiLineButton(id, cells(column, row, 24, 6), caption));
}

constexpr std::array kManagementControls = {
    bigButton(ReadTablesButton, 3, 1,
              "Read uHM RAM (blue) and|Flash (green) Look-up|Tables into PC Flash and|RAM Memory "
              "Buffers"),
    bigButton(RamToPcButton, 29, 1,
              "Transfer PC copy of uHM|RAM Look-up Table (blue)|to PC Look-up Table|Memory Buffer "
              "(purple)"),
    bigButton(PcToRamButton, 55, 1,
              "Transfer PC Look-up Table|Buffer (purple) to uHM|internal RAM Storage "
              "(blue)|and enable corrections"),
    bigButton(RamToFlashButton, 3, 8,
              "Copy (save) uHM RAM|Look-up Table (blue)|into uHM Flash Memory storage (green)"),
    bigButton(EraseUhmTablesButton, 29, 8,
              "Erase all Look-up Tables|currently stored in uHM|Memory (RAM - blue|and Flash - "
              "green)"),
    bigButton(ManagementCloseButton, 55, 8, "Close Window"),
};

constexpr std::array kFileControls = {
    bigButton(ImportCsvButton, 3, 1,
              "Import Look-up Table from|Excel CSV file into|PC Buffer (purple)|(file format "
              "must be correct)"),
    bigButton(ExportCsvButton, 29, 1,
              "Export PC Look-up Table|in Memory (purple)|to Excel CSV file"),
    bigButton(LoadLutButton, 29, 8,
              "Load Look-up Table from| .LUT file on PC or server|disk / drive to PC|Memory "
              "Buffer (purple)"),
    bigButton(SaveLutButton, 3, 8,
              "Save Look-up Table in|PC Memory Buffer (purple)|to native .LUT file|on PC disk / "
              "drive"),
    bigButton(ErasePcTableButton, 55, 1,
              "Erase / clear the PC|Look-up Table Data|in memory (purple)"),
    bigButton(FilesCloseButton, 55, 8, "Close Window"),
};

constexpr std::string_view kFiles = kLutFileForm;

void box(App& app, std::string_view title, std::string_view text) {
  app.kit.messageBox(kFiles, text, title, BoxButtons::Ok);
}

// A dialog's answer cut at its first vertical bar and trimmed of blanks.
std::string cleanAnswer(const std::optional<std::string>& answer) {
  // No answer becomes an empty string, so callers test for one thing only: a cancelled dialog and
  // a blank name look the same to them.
  if (!answer) return {};
  // Without a bar, find gives npos and substr takes the whole answer.
  std::string name = answer->substr(0, answer->find('|'));
  const auto first = name.find_first_not_of(' ');
  const auto last = name.find_last_not_of(' ');
  // A name of blanks only has no first character to start from, and substr would throw on npos.
  // Otherwise " ab " has first 1 and last 2, which gives a length of 2.
  return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
}

// Tells the user itself when the buffer is empty, so a caller only has to return on false.
bool havePcTable(App& app) {
  if (app.state.pcLut.valid == 1) return true;
  box(app, "No Data to Save!", "There is no Look-up Table data in the PC Memory Buffer (purple)");
  return false;
}

// The two ways the PC table leaves for a file: what the dialog asks, what is written, what
// the user is told.
struct TableSave {
  std::string_view title;
  std::string_view filters;
  std::string_view extension;  // given to a name typed without one
  LutFileKind kind;
  std::string_view noName;
  // A plain function pointer, so the lambdas put here cannot capture; path and table must come in
  // as arguments. False means the file was not written, and saveTable then reports the failure.
  bool (*write)(const std::string& path, const LutTable& table);
  std::string_view savedTitle;
  std::string_view savedText;
  std::string_view historyKind;  // the service history's name for it
};

const TableSave kCsvExport = {
    "Export Calibration Look-up Table File in CSV (Excel) format (.csv)",
    "csv Files|*.csv",
    "csv",
    LutFileKind::CsvExport,
    "You must enter a valid CSV filename!",
    [](const std::string& path, const LutTable& table) {
      // The whole text is made before the file is touched, and the result of the replacement is
      // passed on as the result of the save.
      return replaceFile(path, lutCsvText(table));
    },
    "CSV File Saved!",
    "Look-up Table File Exported successfully.",
    "tableExported",
};

const TableSave kNativeSave = {
    "Save Calibration Look-up Table File in native format (.LUT)",
    "LUT Files|*.lut",
    "LUT",
    LutFileKind::NativeSave,
    "You must enter a valid LUT filename!",
    [](const std::string& path, const LutTable& table) { return writeLutFile(path, table); },
    "LUT File Saved!",
    "Look-up Table File Saved successfully.",
    "tableSaved",
};

// The path both exports share: check the buffer, ask for a name, write, then record and report.
// The differences between CSV and .LUT all come from the TableSave, so a change of order here
// affects both.
void saveTable(App& app, const TableSave& save) {
  if (!havePcTable(app)) return;
  FileDialogSpec dialog;
  dialog.title = save.title;
  dialog.filters = save.filters;
  dialog.startFolder = app.paths.settingsFolder.string();
  dialog.startName = suggestedLutFileName(app.state.uhmSerialNumber, app.clock.now(), save.kind);
  dialog.defaultExtension = save.extension;
  // The answer is cleaned before the extension is added; the other way round, trailing blanks
  // would end up between the name and its extension.
  const std::string name =
      withDefaultExtension(cleanAnswer(app.kit.saveFileDialog(kFiles, dialog)), save.extension);
  // Cancelling the dialog also ends here, since cleanAnswer turns no answer into an empty name, so
  // a cancel shows the filename box too.
  if (name.empty()) {
    box(app, "Filename Error!", save.noName);
    return;
  }
  // The table as it is now (the timers ran while the dialog was open), and a write that
  // failed is said to have failed rather than reported as saved.
  if (!save.write(name, app.state.pcLut)) {
    box(app, "Save Failed!", "The file could not be written: " + name);
    return;
  }
  // Reached only after a successful write, so the history holds no entry for a save that failed.
  recordTableFile(app, save.historyKind, name, app.state.pcLut);
  box(app, save.savedTitle, save.savedText);
}

void loadLut(App& app) {
  FileDialogSpec dialog;
  dialog.title = "Load Calibration Look-up Table File in native format (.LUT)";
  dialog.filters = "LUT Files|*.lut";
  dialog.startFolder = app.paths.settingsFolder.string();
  const std::string name = cleanAnswer(app.kit.openFileDialog(kFiles, dialog));
  if (name.empty()) {
    box(app, "Filename Error!", "You must enter a valid LUT filename to load!");
    return;
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error)) {
    box(app, "File not found!", "Can't find the Look-up Table File requested on the disk!");
    return;
  }
  const std::string bytes = readWholeFile(name).value_or("");
  const LutFileLoad load =
      parseLutFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (load.result == LutFileResult::OutOfRange) {
    box(app, "Not a correction table!",
        "{!}Entry " + std::to_string(load.badEntry) +
            " of the table file is more than half a turn: the file holds no correction "
            "table and was not loaded.");
    return;
  }
  if (load.result != LutFileResult::Loaded) {
    box(app, "CRC Error!", "Look-up Table File Load failed with BAD CRC!");
    return;
  }
  app.state.pcLut = load.table;
  recordTableFile(app, "tableLoaded", name, app.state.pcLut);
  reportDeviation(app, app.state.pcLut);
  box(app, "LUT File Loaded OK", "Look-up Table File Loaded successfully.");
}

void erasePcTable(App& app) {
  // An answer other than Yes keeps the table.
  if (app.kit.messageBox(kFiles, "Are you sure you want to erase the purple PC Look-up Table Data?",
                         "Are you sure?", BoxButtons::YesNo) != BoxAnswer::Yes) {
    return;
  }
  // Clearing the valid flag is what makes the buffer count as empty for saving, sending and the
  // deviation card; the zeroed entries keep old corrections from lingering. The description and
  // the copy of the last built table are left as they are.
  app.state.pcLut.entries.fill(0);
  app.state.pcLut.valid = 0;
}

}  // namespace

std::span<const ControlSpec> lutManagementControls() {
  return kManagementControls;
}

std::span<const ControlSpec> lutFileControls() {
  return kFileControls;
}

// Closing the window by its frame and by its button both end in closeForm. Other events than Close
// and Click are ignored, as are unknown controls.
void lutManagementEvent(App& app, int controlId, EventKind event, int) {
  if (event == EventKind::Close) {
    closeForm(app, kLutManagementForm);
    return;
  }
  if (event != EventKind::Click) return;
  switch (controlId) {
    case ReadTablesButton:
      sendCommand(app, Command::ReadRamLut);  // the flash read follows by itself
      return;
    case RamToPcButton:
      // Does nothing, and shows no message, while no valid RAM table has been received.
      copyRamLutToPc(app);
      return;
    case PcToRamButton:
      sendPcLut(app);
      return;
    case RamToFlashButton:
      sendCommand(app, Command::CopyRamLutToFlash);
      return;
    case EraseUhmTablesButton:
      sendCommand(app, Command::EraseFlashLut);  // the RAM step follows by itself
      return;
    case ManagementCloseButton:
      closeForm(app, kLutManagementForm);
      return;
    default:
      return;
  }
}

void lutFileEvent(App& app, int controlId, EventKind event, int) {
  if (event == EventKind::Close) {
    closeForm(app, kFiles);
    return;
  }
  if (event != EventKind::Click) return;
  switch (controlId) {
    case ImportCsvButton:
      // The import only returns its result; telling the user and redrawing the curves is left to
      // the calibration form's routine.
      showCsvImportResult(app, importLutCsv(app));
      return;
    case ExportCsvButton:
      saveTable(app, kCsvExport);
      return;
    case LoadLutButton:
      loadLut(app);
      return;
    case SaveLutButton:
      saveTable(app, kNativeSave);
      return;
    case ErasePcTableButton:
      erasePcTable(app);
      return;
    case FilesCloseButton:
      closeForm(app, kFiles);
      return;
    default:
      return;
  }
}

// Works in the order name, size, parse, store. The early returns come before the PC buffer is
// touched, which is what keeps the old table when a file is refused.
CsvImportResult importLutCsv(App& app) {
  FileDialogSpec dialog;
  dialog.title = "Select Look-up Table File to import:";
  dialog.filters = "csv files|*.csv";
  const std::optional<std::string> chosen = app.kit.openFileDialog(kHeadingCalForm, dialog);
  // Here a cancel or an empty name is a result for the caller to show, not a box of its own.
  if (!chosen || chosen->empty()) return CsvImportResult::NoFile;
  app.kit.trace("");
  app.kit.trace("LUT File to load is : " + *chosen);
  // A file picked by mistake (a log of weeks, a disk image) is refused by its size before a
  // byte of it is read: reading it whole would hold the window for as long as that takes.
  std::error_code error;
  // On failure file_size sets the error and returns the largest value of its type. The test of the
  // error below is therefore needed, or a file that cannot be measured would be refused as too
  // big.
  const std::uintmax_t size = std::filesystem::file_size(*chosen, error);
  if (!error && size > kLargestLutCsvBytes) {
    // Only the file's name is shown, without its folders. The size is cut to whole KiB: 3000000
    // bytes read as 2929 KiB.
    const std::string reason = " " + std::filesystem::path(*chosen).filename().string() +
                               " not imported: " + std::to_string(size / 1024) +
                               " KiB is more than a table's 360 lines can be";
    app.kit.trace("csv File too big!...");
    addTimedStatusLine(app, reason);
    // A refusal by size shares the result for too many lines, so the caller needs no separate case
    // for it.
    return CsvImportResult::TooManyLines;
  }
  // A failed read is parsed as empty text, so the parser's result decides what is reported.
  const CsvImport import = parseLutCsv(readWholeFile(*chosen).value_or(""));
  for (const std::string& line : import.trace)
    app.kit.trace(line);
  // The parser's trace lines are already out at this point, so a refused file also leaves its
  // explanation in the debug output.
  if (import.result != CsvImportResult::Imported) return import.result;
  // One reading of the clock serves both the description and the trace line, so the two cannot
  // show different times.
  const LocalDateTime now = app.clock.now();
  LutTable& table = app.state.pcLut;
  table.entries = import.entries;
  table.valid = 1;
  table.description = lutDescription(now);
  app.kit.trace("We have read & parsed a grand total of 360 Table Entries correctly on " +
                formatLogDate(now.date) + " at " + formatTime(now.time));
  recordTableFile(app, "tableImported", *chosen, table);
  reportDeviation(app, table);
  return import.result;
}

// Checks the table and the card writer before asking for a name, so the user does not choose a
// file that could never be written.
void saveDeviationCard(App& app) {
  const auto say = [&app](std::string_view title, const std::string& text) {
    app.kit.messageBox(kHeadingCalForm, text, title, BoxButtons::Ok);
  };
  if (app.state.pcLut.valid != 1) {
    say("No Data!", "There is no Look-up Table data in the PC Memory Buffer (purple)");
    return;
  }
  // The writer is optional: an App without one has a null here, and calling it would crash.
  if (app.writeDeviationCard == nullptr) {
    say("Deviation Card", "This installation has no document writer for the card.");
    return;
  }
  FileDialogSpec dialog;
  dialog.title = "Save the Deviation Card of the PC Look-up Table (purple)";
  dialog.filters = "PDF Files (*.pdf)|*.pdf|";
  dialog.startFolder = app.paths.settingsFolder.string();
  dialog.startName =
      suggestedLutFileName(app.state.uhmSerialNumber, app.clock.now(), LutFileKind::DeviationCard);
  dialog.defaultExtension = "pdf";
  const std::string name =
      withDefaultExtension(cleanAnswer(app.kit.saveFileDialog(kHeadingCalForm, dialog)), "pdf");
  if (name.empty()) return;  // cancelled
  // The table as it is after the dialog (the timers ran while it was open).
  const NavState& s = app.state;
  // The buffer may have been erased while the dialog was open, so the earlier check no longer
  // holds. Nothing is written then.
  if (s.pcLut.valid != 1) return;
  std::vector<std::string> warnings;
  // The warnings are judged from the samples in hand, so they fit only a table built from them. A
  // loaded or imported table with other contents gets a card without warnings, since these samples
  // say nothing about it.
  if (s.calibration.state == 2 && isBuiltTable(s, s.pcLut)) {
    warnings = judgeTable(s.pcLut, s.calibration).warnings;
  }
  const DeviationCard card = deviationCard(s.pcLut, s.uhmSerialNumber, app.clock.now(), warnings);
  std::string error;
  // The writer puts its reason into error, which is shown as it stands.
  if (!app.writeDeviationCard(card, name, error)) {
    say("Save Failed!", "The deviation card could not be written: " + error);
    return;
  }
  addTimedStatusLine(app, " Deviation card written to " + name);
}

}  // namespace uhm
