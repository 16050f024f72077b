#include "formats/lut_codecs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "formats/key_value_lines.h"
#include "text/digit_mask.h"

namespace uhm {
namespace {

constexpr double kLargestCorrection = 30.0;  // degrees, either way
constexpr int kHalfTurnTenths = 1800;

// As short as it goes ("13", "31.5"), the same in every locale.
std::string shortNumber(double value) {
  // The shortest form of a double fits in 32 characters, so the conversion cannot run out of room.
  std::array<char, 32> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), written.ptr);
}

// The lines of a text as a line reader gives them: split at LF, a CR before it dropped, and
// no empty line after a final line end.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Ending at the text's size is what leaves out an empty line after a final LF: "a\n" gives one
  // line, while "a\n\n" gives two, the second empty.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The value of a field as a spreadsheet wrote it: a decimal number (a sign, digits, a point,
// an exponent) between blanks, and nothing else. A spreadsheet's #N/A, an empty cell, nan,
// 0x1A or 12abc is no number: read as 0 or 26 it would become a correction nobody made.
std::optional<double> decimalIn(std::string_view field) {
  field = trimBlanks(field);
  if (field.empty() || field.find_first_not_of("0123456789+-.eE") != std::string_view::npos ||
      field.find_first_of("0123456789") == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string text(field);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // A number too large to hold is still one: the range check names it (1e999).
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

struct Entry {
  double index;
  double correction;
};

}  // namespace

CsvImport parseLutCsv(std::string_view text) {
  CsvImport import;
  std::vector<Entry> read;
  const std::vector<std::string_view> lines = linesOf(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    const auto fields = static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1;
    import.lines = n + 1;
    if (fields != 2) {
      import.badLine = n + 1;
      import.badValue = static_cast<double>(fields);
      import.trace.push_back("OOPS! wrong number of elements in line " + std::to_string(n) +
                             " - We read " + std::to_string(fields) + " Not 2");
      import.result = CsvImportResult::NotTwoFields;
      return import;
    }
    const std::size_t comma = line.find(',');
    const std::optional<double> index = decimalIn(line.substr(0, comma));
    const std::optional<double> correction = decimalIn(line.substr(comma + 1));
    if (!index || !correction) {
      import.badLine = n + 1;
      import.badField = std::string(index ? line.substr(comma + 1) : line.substr(0, comma));
      import.result = CsvImportResult::NotANumber;
      return import;
    }
    read.push_back({*index, *correction});
    if (read.size() > kLutEntries) {
      import.trace.push_back("csv File too big!...");
      import.result = CsvImportResult::TooManyLines;
      return import;
    }
  }
  if (read.size() != kLutEntries) {
    import.result = CsvImportResult::TooFewLines;
    return import;
  }
  import.trace.push_back("Correct LUT file size read");
  for (std::size_t k = 0; k < read.size(); ++k) {
    import.badLine = k + 1;
    if (std::nearbyint(read[k].index) != static_cast<double>(k)) {
      import.badValue = read[k].index;
      import.result = CsvImportResult::WrongIndex;
      return import;
    }
    const double correction = read[k].correction;
    if (!(correction >= -kLargestCorrection && correction <= kLargestCorrection)) {
      import.badValue = correction;
      import.result = CsvImportResult::OutOfRange;
      return import;
    }
    // Degrees to tenths, exact halves to the even neighbour.
    import.entries[k] = static_cast<std::int16_t>(std::nearbyint(correction * 10.0));
  }
  import.badLine = 0;
  import.result = CsvImportResult::Imported;
  return import;
}

std::string csvRefusalText(const CsvImport& import) {
  const std::string line = "line " + std::to_string(import.badLine);
  switch (import.result) {
    case CsvImportResult::Imported:
      return {};
    case CsvImportResult::NotTwoFields:
      return line + " has " + shortNumber(import.badValue) + " fields, not 2";
    case CsvImportResult::TooManyLines:
      return "more than " + std::to_string(kLutEntries) + " lines";
    case CsvImportResult::TooFewLines:
      return import.lines == 0
                 ? "no lines"
                 : std::to_string(import.lines) + (import.lines == 1 ? " line" : " lines") +
                       ", not " + std::to_string(kLutEntries);
    case CsvImportResult::WrongIndex:
      return line + " gives the index " + shortNumber(import.badValue) + " where " +
             std::to_string(import.badLine - 1) + " belongs";
    case CsvImportResult::OutOfRange:
      return line + ": the correction " + shortNumber(import.badValue) + " is outside -" +
             shortNumber(kLargestCorrection) + " to " + shortNumber(kLargestCorrection) +
             " degrees";
    case CsvImportResult::NotANumber:
      return line + ": '" + import.badField + "' is not a number";
    case CsvImportResult::NoFile:
      break;
  }
  return "not read";
}

std::string lutCsvText(const LutTable& table) {
  std::string text;
  for (std::size_t k = 0; k < table.entries.size(); ++k) {
    // In degrees, as the import reads them: a table exported and imported again is the same
    // table. The blank stands where a minus would.
    const std::int16_t entry = table.entries[k];
    // Entries of 15 and -3 tenths end as ", 1.5" and ",-0.3". On the way back strtod skips the
    // blank and linesOf drops the CR.
    text += plainNumber(static_cast<std::int64_t>(k)) + "," + (entry < 0 ? "" : " ") +
            maskFixedPoint(entry, 1, 1, 1) + "\r\n";
  }
  return text;
}

LutFileLoad parseLutFile(std::span<const std::uint8_t> bytes) {
  LutFileLoad load;
  LutFrame frame{};
  if (bytes.size() < frame.size()) return load;
  std::copy_n(bytes.begin(), frame.size(), frame.begin());
  if (!lutFrameCrcMatches(frame)) {
    load.result = LutFileResult::CrcError;
    return load;
  }
  const LutTable table = lutTableFromFrame(frame);
  // A sound CRC says the bytes are as written, not that they are a correction: no heading
  // needs more than half a turn, and 3276.7 degrees would be sent to the sensor and printed
  // on the card. (A table built here may hold more than the 30 degrees a CSV may give.)
  const auto wild = std::find_if(table.entries.begin(), table.entries.end(),
                                 [](std::int16_t e) { return std::abs(e) > kHalfTurnTenths; });
  if (wild != table.entries.end()) {
    load.result = LutFileResult::OutOfRange;
    load.badEntry = static_cast<std::size_t>(wild - table.entries.begin());
    return load;
  }
  load.result = LutFileResult::Loaded;
  load.table = table;
  return load;
}

std::string suggestedLutFileName(std::int32_t uhmSerialNumber, const LocalDateTime& when,
                                 LutFileKind kind) {
  std::string name = uhmSerialNumber == -1 ? std::string("uHM Unknown Serial Number")
                                           : "uHM Serial Number " + std::to_string(uhmSerialNumber);
  const char* what = kind == LutFileKind::NativeSave ? " Calibration Look-up Table saved on "
                     : kind == LutFileKind::DeviationCard
                         ? " Deviation Card of "
                         : " Calibration Look-up Table exported on ";
  const char* extension = kind == LutFileKind::NativeSave      ? ".LUT"
                          : kind == LutFileKind::DeviationCard ? ".pdf"
                                                               : ".csv";
  name += what + formatLogDate(when.date) + " at " + formatTime(when.time) + extension;
  // Runs over the finished name, since Windows allows no ":" in a file name and the time brings
  // them in.
  std::replace(name.begin(), name.end(), ':', '-');
  return name;
}

}  // namespace uhm
