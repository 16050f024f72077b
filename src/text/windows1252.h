// Text files of the program are written in the single-byte Windows-1252 code page; texts inside
// the program (file names on Linux among them) are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace uhm {

// Each character as its Windows-1252 byte; a character the code page lacks, or a byte that is
// not valid UTF-8, becomes "?".
std::string utf8ToWindows1252(std::string_view utf8);

// The longest start of the text of at most `maxBytes` bytes that does not split a character.
std::string_view utf8Prefix(std::string_view utf8, std::size_t maxBytes);

}  // namespace uhm
