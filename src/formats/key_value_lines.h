// The text files a user edits by hand: one "key = value" per line, "#" starting a comment,
// blank lines and blanks around keys and values ignored.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace uhm {

// Blanks, tabs and carriage returns taken off both ends.
std::string_view trimBlanks(std::string_view text);

// A whole number from `least` to `most`, written plainly: digits with at most a minus sign.
std::optional<int> wholeNumber(std::string_view text, int least, int most);

// A switch as people write it: on, yes, true or 1, and off, no, false or 0.
std::optional<bool> onOrOff(std::string_view text);

// The items of a comma-separated list, blanks trimmed; an empty item (a doubled comma, one at
// either end) is none.
std::vector<std::string_view> listItems(std::string_view text);

// Calls `take` for each line that holds more than a comment, with its key, its value (empty
// without "=") and its line number from 1.
void forEachKeyValue(
    std::string_view text,
    const std::function<void(std::string_view key, std::string_view value, int lineNumber)>& take);

}  // namespace uhm
