// The text files a user edits by hand: one "key = value" per line, "#" starting a comment,
// blank lines and blanks around keys and values ignored.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace uhm {

// Blanks, tabs and carriage returns taken off both ends.
std::string_view trimBlanks(std::string_view text);

// A whole number from `least` to `most`, written plainly: digits with at most a minus sign.
std::optional<int> wholeNumber(std::string_view text, int least, int most);

// Calls `take` for each line that holds more than a comment, with its key, its value (empty
// without "=") and its line number from 1.
void forEachKeyValue(
    std::string_view text,
    const std::function<void(std::string_view key, std::string_view value, int lineNumber)>& take);

}  // namespace uhm
