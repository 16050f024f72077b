/*
 * Reads an event's stored JSON details back in two ways: as display lines, and as a correction
 * table with a fitted model. For lines, addLines walks the parsed tree recursively and carries the
 * dotted name down. For a table, recordedTable picks out named members and returns nothing unless
 * the entries fit. The two coefficient texts then work from those results, so they rely on the
 * models having been fitted there.
 */
#include "core/history_reading.h"

#include <cmath>
#include <cstdio>

#include "protocol/json_reader.h"
#include "text/date_time.h"

namespace uhm {
namespace {

constexpr std::size_t kLongestArrayShown = 6;

std::string scalarText(const JsonValue& value) {
  switch (value.type) {
    case JsonValue::Type::Null:
      return "none";
    case JsonValue::Type::Boolean:
      return value.boolean ? "yes" : "no";
    case JsonValue::Type::Number: {
      char text[32];
      // Whole numbers (counts, milliseconds) in full, never as an exponent.
      if (value.number == std::floor(value.number) && std::fabs(value.number) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value.number);
      } else {
        std::snprintf(text, sizeof text, "%.10g", value.number);
      }
      return text;
    }
    case JsonValue::Type::String:
      return value.text;
    case JsonValue::Type::Array:
    case JsonValue::Type::Object:
      break;
  }
  return {};
}

void addLines(std::vector<std::string>& lines, const std::string& name, const JsonValue& value) {
  if (value.type == JsonValue::Type::Object) {
    for (const auto& [member, inner] : value.members)
      addLines(lines, name.empty() ? member : name + "." + member, inner);
    return;
  }
  if (value.type == JsonValue::Type::Array) {
    // Null counts as a number here, so a table with gaps is still shortened to its length. Seven
    // numbers give "7 values", while six are listed with commas.
    bool numbers = true;
    for (const JsonValue& item : value.items)
      numbers =
          numbers && (item.type == JsonValue::Type::Number || item.type == JsonValue::Type::Null);
    if (numbers && value.items.size() > kLongestArrayShown) {
      lines.push_back(name + ": " + std::to_string(value.items.size()) + " values");
      return;
    }
    if (value.items.empty()) {
      lines.push_back(name + ": none");
      return;
    }
    std::string joined;
    // Nested items add their lines at once, the plain ones together after the loop. Under the name
    // n, ["a", {"b": 1}, "c"] gives "n.b: 1" and then "n: a; c".
    for (const JsonValue& item : value.items) {
      if (item.type == JsonValue::Type::Object || item.type == JsonValue::Type::Array) {
        addLines(lines, name, item);
        continue;
      }
      joined += (joined.empty() ? "" : numbers ? ", " : "; ") + scalarText(item);
    }
    // Nothing was joined when the items were all nested or empty strings, and then the array has
    // no line of its own.
    if (!joined.empty()) lines.push_back(name + ": " + joined);
    return;
  }
  // A time in the records' own unit, milliseconds since 1970 UTC, as people read it.
  constexpr double kLatestTimeMs = 1e15;  // some 30,000 years on: anything past it is no time
  // The name is the full dotted one, so the suffix is recognised at any depth. The range test also
  // keeps the cast to a 64-bit integer defined; a negative time is shown as a plain number.
  if (name.ends_with("UtcMs") && value.type == JsonValue::Type::Number && value.number >= 0 &&
      value.number < kLatestTimeMs) {
    lines.push_back(name + ": " + formatUtcTimestamp(static_cast<std::int64_t>(value.number)));
    return;
  }
  lines.push_back(name + ": " + scalarText(value));
}

// Values smaller than 0.005 are made zero so that two decimals show -0.004 as "+0.00", not
// "-0.00".
std::string signedText(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.*f", decimals, std::fabs(value) < 0.005 ? 0.0 : value);
  return text;
}

}  // namespace

std::vector<std::string> historyDetailLines(const std::string& details) {
  const std::optional<JsonValue> value = parseJson(details);
  if (!value) return {details};
  std::vector<std::string> lines;
  addLines(lines, "", *value);
  return lines;
}

std::optional<RecordedTable> recordedTable(const HistoryEvent& event) {
  const std::optional<JsonValue> details = parseJson(event.details);
  if (!details) return std::nullopt;
  const JsonValue* table = details->member("table");
  const JsonValue* tenths = table != nullptr ? table->member("tenths") : nullptr;
  // The exact count keeps the copy into the table's entries within bounds.
  if (tenths == nullptr || tenths->items.size() != static_cast<std::size_t>(kLutEntries)) {
    return std::nullopt;
  }
  // Every item is checked before anything is built, so the later cast to 16 bits loses nothing.
  // The limit is the same both ways, which refuses -32768 too.
  for (const JsonValue& item : tenths->items) {
    if (item.type != JsonValue::Type::Number || item.number != std::floor(item.number) ||
        std::fabs(item.number) > 32767) {
      return std::nullopt;
    }
  }
  RecordedTable past;
  past.utcMs = event.utcMilliseconds;
  past.kind = event.kind;
  const JsonValue* description = table->member("description");
  // Clearing comes first because it marks the table empty; the valid flag and entries are set over
  // that, and the model is fitted once they are in.
  clearLutTable(past.table, description != nullptr ? description->text.c_str() : "");
  past.table.valid = 1;
  for (std::size_t i = 0; i < tenths->items.size(); ++i)
    past.table.entries[i] = static_cast<std::int16_t>(tenths->items[i].number);
  past.model = fitDeviation(past.table);
  // Warnings are optional: without a verdict the table is still returned, with an empty list.
  if (const JsonValue* verdict = details->member("verdict")) {
    if (const JsonValue* warnings = verdict->member("warnings")) {
      for (const JsonValue& warning : warnings->items) {
        if (warning.type == JsonValue::Type::String) past.warnings.push_back(warning.text);
      }
    }
  }
  return past;
}

std::string coefficientsText(const DeviationModel& m) {
  char residual[24];
  std::snprintf(residual, sizeof residual, "%.2f", m.residualRms);
  return "A " + signedText(m.a, 2) + "  B " + signedText(m.b, 2) + "  C " + signedText(m.c, 2) +
         "  D " + signedText(m.d, 2) + "  E " + signedText(m.e, 2) + "  (residual " + residual +
         ")";
}

std::string coefficientChangeText(const RecordedTable& before, const RecordedTable& after) {
  // The model a is the earlier one and b the later, so b.a - a.a is the rise in coefficient A.
  const DeviationModel& a = before.model;
  const DeviationModel& b = after.model;
  double largest = 0;
  int largestAt = 0;
  for (int degree = 0; degree < kLutEntries; ++degree) {
    const auto at = static_cast<std::size_t>(degree);
    const double difference = (after.table.entries[at] - before.table.entries[at]) / 10.0;
    // Sizes are compared but the sign is kept: entries 15 then 26 give +1.1. On a tie the lowest
    // degree stays, and equal tables give +0.0 at 000.
    if (std::fabs(difference) > std::fabs(largest)) {
      largest = difference;
      largestAt = degree;
    }
  }
  char where[16];
  std::snprintf(where, sizeof where, "%03d", largestAt);
  return "Change: A " + signedText(b.a - a.a, 2) + "  B " + signedText(b.b - a.b, 2) + "  C " +
         signedText(b.c - a.c, 2) + "  D " + signedText(b.d - a.d, 2) + "  E " +
         signedText(b.e - a.e, 2) + "; the tables differ by up to " + signedText(largest, 1) +
         " deg (at " + where + ")";
}

}  // namespace uhm
