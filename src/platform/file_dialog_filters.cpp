#include "platform/file_dialog_filters.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace uhm {
namespace {

// Empty parts are kept, so "a||b" gives three and an empty text gives one. The result is therefore
// never empty, and descriptions stay paired with their patterns.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string withCase(std::string_view text, bool upper) {
  std::string result(text);
  for (char& c : result) {
    // toupper and tolower are undefined for negative values, which a plain char holding a UTF-8
    // byte can be.
    const auto byte = static_cast<unsigned char>(c);
    c = static_cast<char>(upper ? std::toupper(byte) : std::tolower(byte));
  }
  return result;
}

// "*.lut" as "*.lut *.LUT"; a pattern without letters ("*", "*.*") as it is.
std::string bothCases(std::string_view patterns) {
  std::string result;
  const auto add = [&](const std::string& pattern) {
    if (!result.empty()) result += ' ';
    result += pattern;
  };
  for (const std::string_view pattern : splitAt(patterns, ' ')) {
    if (pattern.empty()) continue;
    // A mixed pattern is replaced, not kept: "*.Lut" becomes "*.lut *.LUT".
    const std::string lower = withCase(pattern, false);
    const std::string upper = withCase(pattern, true);
    add(lower);
    if (upper != lower) add(upper);
  }
  return result;
}

}  // namespace

std::string dialogFilterText(std::string_view kitFilters) {
  const std::vector<std::string_view> parts = splitAt(kitFilters, '|');
  std::string text;
  // A last description without patterns is left out.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string_view description = parts[i];
    const std::size_t bracket = description.find(" (");
    if (bracket != std::string_view::npos) description = description.substr(0, bracket);
    if (!text.empty()) text += ";;";
    text += std::string(description) + " (" + bothCases(parts[i + 1]) + ")";
  }
  return text;
}

std::string withDefaultExtension(const std::string& name, std::string_view extension) {
  const std::size_t slash = name.find_last_of('/');
  const std::string_view file =
      std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1);
  // Only the part after the last slash is searched for a dot: "/data.d/table" still gets its
  // extension, while "table." is kept as typed.
  if (file.empty() || extension.empty() || file.find('.') != std::string_view::npos) return name;
  return name + "." + std::string(extension);
}

std::string lowerExtension(const std::string& name) {
  std::string extension = std::filesystem::path(name).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace uhm
