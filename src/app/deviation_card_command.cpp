#include "app/deviation_card_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>

#include "formats/lut_codecs.h"
#include "platform/file_dialog_filters.h"
#include "platform/files.h"
#include "platform/qt_deviation_card.h"
#include "platform/system_clock.h"
#include "protocol/lut_table.h"

namespace uhm {
namespace {

int fail(const std::string& reason) {
  std::fprintf(stderr, "uhmnav: %s\n", reason.c_str());
  return 1;
}

bool isCsv(const std::string& path) {
  return lowerExtension(path) == ".csv";
}

}  // namespace

int writeDeviationCardCommand(const std::string& tablePath, const std::string& outputPath) {
  // The card is a PDF page: under another name (card.png) a viewer would take it for what it
  // is not. A device (a test's /dev/full) names no kind and is written to as it is.
  const std::string extension = lowerExtension(outputPath);
  if (!extension.empty() && extension != ".pdf") {
    return fail(outputPath + ": the card is written as a .pdf page");
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(tablePath, error)) {
    return fail(tablePath + ": no such table file");
  }
  LutTable table{};
  if (isCsv(tablePath)) {
    const std::uintmax_t size = std::filesystem::file_size(tablePath, error);
    if (!error && size > kLargestLutCsvBytes) {
      return fail(tablePath + ": too large for a table's CSV file");
    }
    const std::optional<std::string> text = readWholeFile(tablePath);
    if (!text) return fail(tablePath + ": cannot be read");
    const CsvImport import = parseLutCsv(*text);
    if (import.result != CsvImportResult::Imported) {
      return fail(tablePath + ": not a table's CSV file: " + csvRefusalText(import));
    }
    // A CSV carries no description of its own: the card names the file.
    clearLutTable(table, std::filesystem::path(tablePath).filename().string().c_str());
    table.valid = 1;
    table.entries = import.entries;
  } else {
    const std::optional<std::string> bytes = readWholeFile(tablePath);
    if (!bytes) return fail(tablePath + ": cannot be read");
    const LutFileLoad load = parseLutFile(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (load.result == LutFileResult::TooShort) {
      return fail(tablePath + ": too short for a table record (748 bytes)");
    }
    if (load.result == LutFileResult::CrcError) {
      return fail(tablePath + ": the table record fails its CRC");
    }
    if (load.result == LutFileResult::OutOfRange) {
      return fail(tablePath + ": entry " + std::to_string(load.badEntry) +
                  " is more than half a turn: no correction table");
    }
    table = load.table;
  }
  const SystemClock clock;
  const DeviationCard card = deviationCard(table, -1, clock.now());
  std::string reason;
  if (!writeDeviationCardPdf(card, outputPath, reason)) return fail(reason);
  return 0;
}

}  // namespace uhm
