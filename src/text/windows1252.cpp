/*
 * Converts UTF-8 to single bytes by decoding one character at a time and looking up its byte, and
 * shortens UTF-8 text without splitting a character. The decoder reports malformed input as
 * U+FFFD, which has no byte in the code page and so becomes "?" by the same path as any other
 * character it lacks.
 */
#include "text/windows1252.h"

#include <array>
#include <cstdint>

namespace uhm {
namespace {

// The characters of bytes 0x80-0x9F; 0 where the code page has none.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0u) == 0x80u;
}

// Decodes one character at `at`, moving past it; U+FFFD for a malformed sequence.
char32_t nextCharacter(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0u) == 0xC0u) {
    extra = 1;
    value = lead & 0x1Fu;
    smallest = 0x80;
  } else if ((lead & 0xF0u) == 0xE0u) {
    extra = 2;
    value = lead & 0x0Fu;
    smallest = 0x800;
  } else if ((lead & 0xF8u) == 0xF0u) {
    extra = 3;
    value = lead & 0x07u;
    smallest = 0x10000;
  } else {
    return 0xFFFD;
  }
  for (int i = 0; i < extra; ++i) {
    // The byte that breaks a sequence is left unread, so the next call starts with it: C3 41 gives
    // "?" and then "A".
    if (at >= text.size() || !isContinuation(static_cast<unsigned char>(text[at]))) return 0xFFFD;
    value = (value << 6) | (static_cast<unsigned char>(text[at++]) & 0x3Fu);
  }
  // Refuses a character written in more bytes than it needs: C1 81 decodes to 0x41, below 0x80.
  return value < smallest ? 0xFFFD : value;
}

char toWindows1252(char32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
    return static_cast<char>(static_cast<unsigned char>(character));
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] != 0 && kHighControls[i] == character) {
      return static_cast<char>(static_cast<unsigned char>(0x80 + i));
    }
  }
  return '?';
}

}  // namespace

std::string utf8ToWindows1252(std::string_view utf8) {
  std::string result;
  result.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();)
    result += toWindows1252(nextCharacter(utf8, at));
  return result;
}

std::string_view utf8Prefix(std::string_view utf8, std::size_t maxBytes) {
  if (utf8.size() <= maxBytes) return utf8;
  std::size_t end = maxBytes;
  // Looks at the first byte cut off. For 61 C3 A9 and a limit of 2 that is A9, so the end moves
  // back to 1 and only "a" remains.
  while (end > 0 && isContinuation(static_cast<unsigned char>(utf8[end])))
    --end;
  return utf8.substr(0, end);
}

}  // namespace uhm
