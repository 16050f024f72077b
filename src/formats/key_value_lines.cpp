#include "formats/key_value_lines.h"

#include <algorithm>
#include <charconv>

namespace uhm {

std::string_view trimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  return text;
}

std::optional<bool> onOrOff(std::string_view text) {
  if (text == "on" || text == "yes" || text == "true" || text == "1") return true;
  if (text == "off" || text == "no" || text == "false" || text == "0") return false;
  return std::nullopt;
}

std::vector<std::string_view> listItems(std::string_view text) {
  std::vector<std::string_view> items;
  while (!text.empty()) {
    const std::size_t comma = std::min(text.find(','), text.size());
    const std::string_view item = trimBlanks(text.substr(0, comma));
    if (!item.empty()) items.push_back(item);
    text = comma < text.size() ? text.substr(comma + 1) : std::string_view();
  }
  return items;
}

std::optional<int> wholeNumber(std::string_view text, int least, int most) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "12x" fails the end test; empty or
  // overflowing text fails by its error.
  if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

void forEachKeyValue(
    std::string_view text,
    const std::function<void(std::string_view key, std::string_view value, int lineNumber)>& take) {
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so the number matches what an editor
    // shows.
    ++number;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    line = trimBlanks(line);
    if (line.empty()) continue;
    // The first "=" splits the line: "a = b = c" gives the key "a" and the value "b = c".
    const std::size_t equals = line.find('=');
    const std::string_view key = trimBlanks(line.substr(0, equals));
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : trimBlanks(line.substr(equals + 1));
    take(key, value, number);
  }
}

}  // namespace uhm
