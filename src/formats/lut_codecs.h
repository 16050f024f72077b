// Correction tables in files: the native .LUT file (one table record) and the two-column CSV
// a spreadsheet reads and writes, as texts and bytes. Nothing here touches a table until a
// file has been read whole and found sound.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/lut_record.h"

namespace uhm {

enum class CsvImportResult : std::int32_t {
  Imported = 1,
  NoFile = -1,
  TooManyLines = -2,
  NotTwoFields = -3,
  TooFewLines = -4,
  OutOfRange = -5,
  WrongIndex = -6,
  NotANumber = -7,  // a field a spreadsheet filled with #N/A, nan, nothing or 12abc
};

struct CsvImport {
  CsvImportResult result = CsvImportResult::NoFile;
  std::array<std::int16_t, kLutEntries> entries{};  // tenths of a degree; only on Imported
  std::vector<std::string> trace;                   // the import's diagnostic lines
  std::size_t lines = 0;    // the lines read (up to the one that decided a refusal)
  std::size_t badLine = 0;  // on a refusal by one line: its number, from 1
  double badValue = 0;      // and the index or correction it gave
  std::string badField;     // or the field that is no number
};

// 360 lines "index,correction in degrees" (-30 to 30); the first failing line decides.
CsvImport parseLutCsv(std::string_view text);
// Why a CSV file was refused, in words that name the cause: "359 lines, not 360", "line 12
// gives the index 13 where 11 belongs", "line 5: the correction 31.5 is outside -30 to 30
// degrees". Empty for an import that succeeded.
std::string csvRefusalText(const CsvImport& import);
// The export: line k is " k, correction" in degrees with one decimal (" 0, 1.5", " 1,-0.3"),
// CR LF after each: what parseLutCsv reads back as the same table.
std::string lutCsvText(const LutTable& table);
// The largest CSV file the import reads: 360 lines of a table are a few KiB even with every
// number written at length, so anything larger is some other file.
inline constexpr std::uintmax_t kLargestLutCsvBytes = 64 * 1024;

enum class LutFileResult { Loaded, TooShort, CrcError, OutOfRange };

struct LutFileLoad {
  LutFileResult result = LutFileResult::TooShort;
  LutTable table;            // only on Loaded
  std::size_t badEntry = 0;  // on OutOfRange: the first entry past half a turn
};

// The first record of a .LUT file's bytes. A file shorter than the record is refused: its
// missing bytes would be zeros, and an all-zero record passes the CRC.
LutFileLoad parseLutFile(std::span<const std::uint8_t> bytes);

// The file name offered for an export (.csv), a save (.LUT) or a deviation card (.pdf): the
// uHM's serial number (-1 when not known), date and time, with "-" for every ":".
enum class LutFileKind { CsvExport, NativeSave, DeviationCard };
std::string suggestedLutFileName(std::int32_t uhmSerialNumber, const LocalDateTime& when,
                                 LutFileKind kind);

}  // namespace uhm
