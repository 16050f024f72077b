#include "formats/data_log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

namespace uhm {
namespace {

enum class Column {
  Time,
  Seconds,
  Date,
  Pitch,
  Roll,
  UhmHeading,
  UrtHeading,
  NsgHeading,
  HeaveMetres,
  HeaveFeet
};

// The column titles as the logger writes them, their degree sign dropped.
constexpr std::array<std::pair<std::string_view, Column>, 10> kTitles = {{
    {"Time", Column::Time},
    {"Seconds", Column::Seconds},
    {"Date", Column::Date},
    {"Pitch", Column::Pitch},
    {"Roll", Column::Roll},
    {"uHM Hdg.", Column::UhmHeading},
    {"uRT Hdg.", Column::UrtHeading},
    {"NSG Hdg.", Column::NsgHeading},
    {"Heave(ms-2)", Column::HeaveMetres},
    {"Heave(Ft.s-2)", Column::HeaveFeet},
}};
constexpr float kFeetPerMetre = 3.28f;  // the logger's own factor
constexpr std::int64_t kDayMs = 86'400'000;

// Empty fields are kept, so "a;;b" gives three and the count can be checked against the titles.
// The separator must not be empty, or the scan would never advance. The fields are views into the
// line and last only as long as its text.
std::vector<std::string_view> split(std::string_view line, std::string_view separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = line.find(separator, start);
    fields.push_back(line.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return fields;
    start = at + separator.size();
  }
}

std::string_view withoutDegreeSign(std::string_view title) {
  // The two-byte form is tried first because it ends in the one-byte form; the other order would
  // leave a stray byte on the title.
  for (std::string_view sign : {"\xC2\xBA", "\xBA"}) {
    if (title.ends_with(sign)) return title.substr(0, title.size() - sign.size());
  }
  return title;
}

// The columns of a title line and its separator; none when it is not one.
std::optional<std::pair<std::vector<Column>, std::string>> titleLine(std::string_view line) {
  // A separator is accepted only if every field it yields is a known title. A line with a single
  // title contains no separator and so matches on the first one tried.
  for (std::string_view separator : {"\t", ";", ","}) {
    std::vector<Column> columns;
    for (std::string_view field : split(line, separator)) {
      const std::string_view title = withoutDegreeSign(field);
      const auto known = std::find_if(kTitles.begin(), kTitles.end(),
                                      [&](const auto& entry) { return entry.first == title; });
      if (known == kTitles.end()) {
        columns.clear();
        break;
      }
      columns.push_back(known->second);
    }
    if (!columns.empty()) return std::pair(columns, std::string(separator));
  }
  return std::nullopt;
}

// Leading spaces are skipped, but the number must then run to the end: "  1.5" is read, "1.5 " and
// an empty field are not.
std::optional<double> number(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "12:34:56" to milliseconds since midnight.
std::optional<std::int64_t> timeOfDay(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  std::int64_t ms = 0;
  for (const std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{6}}) {
    int part = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 2, part);
    if (error != std::errc() || end != text.data() + at + 2 || part > 59) return std::nullopt;
    // For 12:34:56 this goes 12, 754, 45296, which becomes 45,296,000 ms.
    ms = ms * 60 + part;
  }
  return ms * 1000;
}

// "15-Dec-26" (the logger's dd-Mon-yy) to a date in this century.
std::optional<LocalDate> logDate(std::string_view text) {
  constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (text.size() != 9 || text[2] != '-' || text[6] != '-') return std::nullopt;
  // Month names match by exact case, and the index found counts from zero, hence the 1 added
  // below.
  const auto month = std::find(kMonths.begin(), kMonths.end(), text.substr(3, 3));
  const auto day = number(text.substr(0, 2));
  const auto year = number(text.substr(7, 2));
  if (month == kMonths.end() || !day || !year) return std::nullopt;
  return LocalDate{2000 + static_cast<int>(*year), static_cast<int>(month - kMonths.begin()) + 1,
                   static_cast<int>(*day)};
}

}  // namespace

DataLog parseDataLog(std::string_view text) {
  DataLog log;
  std::vector<Column> columns;
  std::string separator;
  bool inRun = false;
  std::int64_t days = 0;
  std::optional<std::int64_t> lastOfDay;
  std::optional<std::int64_t> newestMs;
  bool runStarts = false;  // its first record not read yet
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (const auto titles = titleLine(line)) {
      columns = titles->first;
      separator = titles->second;
      inRun = true;
      runStarts = true;
      continue;
    }
    if (!inRun || line.rfind("======", 0) == 0) continue;
    if (line.empty()) {  // the run's records end at its closing block
      inRun = false;
      continue;
    }
    const std::vector<std::string_view> fields = split(line, separator);
    const auto refuse = [&](const std::string& why) {
      log.records.clear();
      log.error = "line " + std::to_string(lineNumber) + ": " + why;
      return log;
    };
    if (fields.size() != columns.size()) {
      return refuse(std::to_string(fields.size()) + " fields where the title line has " +
                    std::to_string(columns.size()));
    }
    DataLogRecord record;
    std::optional<std::int64_t> ofDay;
    std::optional<LocalDate> date;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string_view field = fields[i];
      const auto value = [&](std::optional<float>& into) {
        if (field == "---") return true;
        const std::optional<double> read = number(field);
        if (read) into = static_cast<float>(*read);
        return read.has_value();
      };
      bool read = true;
      switch (columns[i]) {
        case Column::Time:
          if (!ofDay) ofDay = timeOfDay(field);
          read = timeOfDay(field).has_value();
          break;
        case Column::Seconds: {
          const std::optional<double> seconds = number(field);
          read = seconds && *seconds >= 0 && *seconds < 86'400.5;
          if (read) ofDay = static_cast<std::int64_t>(*seconds * 1000.0 + 0.5);
          break;
        }
        case Column::Date:
          date = logDate(field);
          read = date.has_value();
          if (read && !log.firstDate) log.firstDate = date;
          break;
        case Column::Pitch:
          read = value(record.pitch);
          break;
        case Column::Roll:
          read = value(record.roll);
          break;
        case Column::UhmHeading:
          read = value(record.uhmHeading);
          break;
        case Column::UrtHeading:
          read = value(record.urtHeading);
          break;
        case Column::NsgHeading:
          read = value(record.nsgHeading);
          break;
        case Column::HeaveMetres:
          read = value(record.heave);
          break;
        case Column::HeaveFeet:
          read = value(record.heave);
          if (record.heave) *record.heave /= kFeetPerMetre;
          break;
      }
      if (!read) return refuse("'" + std::string(field) + "' is not what its column holds");
    }
    if (!ofDay) return refuse("a record without its time: the run has no time column");
    if (date && log.firstDate) {
      days = daysSinceEpoch(*date) - daysSinceEpoch(*log.firstDate);
    } else if (lastOfDay &&
               (*ofDay + kDayMs / 2 < *lastOfDay || (runStarts && *ofDay < *lastOfDay))) {
      // Past midnight the time of day starts again, and a run appended earlier in the day
      // than the last one ended was started on a later day: the day is carried on.
      ++days;
    }
    runStarts = false;
    lastOfDay = ofDay;
    record.ms = days * kDayMs + *ofDay;
    if (newestMs && record.ms < *newestMs) {
      if (log.leftOut++ == 0) log.firstLeftOutLine = lineNumber;
      continue;
    }
    newestMs = record.ms;
    log.records.push_back(record);
  }
  if (log.records.empty() && log.error.empty()) {
    log.error = "neither a session recording nor a data log with records";
  }
  return log;
}

std::string leftOutText(const DataLog& log) {
  if (log.leftOut == 0) return {};
  return std::to_string(log.leftOut) + (log.leftOut == 1 ? " record" : " records") +
         " left out: earlier than a record before them, as after a clock set back (the first at "
         "line " +
         std::to_string(log.firstLeftOutLine) + ")";
}

}  // namespace uhm
