/*
 * Turns text and numbers into JSON fragments and strings those fragments into one object. Each
 * public adder of JsonObject writes the separator, the escaped name and the colon through name(),
 * appends its value to the same body_ and returns the object, so calls chain. body_ is an object
 * left open: str() closes a copy of it, so more members can follow. A name given twice is written
 * twice.
 */
#include "protocol/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace uhm {
namespace {

// The length of the valid UTF-8 sequence starting `text`, or 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned least = 0;
  // 0xC0 and 0xC1 could only start overlong forms, 0x80 to 0xBF only continue a sequence, and
  // leads past 0xF4 lie beyond U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  // The mask keeps the lead's payload bits, four of them for length 3: E2 82 AC gives 2, then
  // 0x82, then 0x20AC.
  unsigned codePoint = lead & (0x3Fu >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // Well-formed bytes can still encode a forbidden value: E0 80 80 is an overlong zero, ED A0 80 a
  // surrogate.
  if (codePoint < least || codePoint > 0x10FFFF || surrogate) return 0;
  return length;
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text.front());
    if (c >= 0x80) {
      const std::size_t length = utf8SequenceLength(text);
      if (length == 0) {
        out += "\xEF\xBF\xBD";
        // Dropping a single byte lets the scan find a good character right behind a broken one: E2
        // 82 41 gives two replacements, then A.
        text.remove_prefix(1);
      } else {
        out += text.substr(0, length);
        text.remove_prefix(length);
      }
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      // Six characters and the terminator fit.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
    text.remove_prefix(1);
  }
  out += '"';
  return out;
}

void appendJsonNumber(std::string& out, const std::optional<double>& value, int decimals) {
  if (!value || !std::isfinite(*value)) {
    out += "null";
    return;
  }
  // Whatever the program's locale: a reader of JSON takes a point, never a decimal comma.
  char text[400];  // a double's every digit in fixed notation
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, *value, std::chars_format::fixed, decimals);
  // The buffer runs out only when many decimals are asked of a huge value, whose whole part can
  // take 309 digits.
  if (error != std::errc()) {
    out += "null";
    return;
  }
  std::string_view number(text, static_cast<std::size_t>(end - text));
  // "-0.0" is a value of zero to every reader; written as one.
  if (number.starts_with('-') && number.find_first_not_of("-0.") == std::string_view::npos) {
    // With two decimals, -0.004 comes out as "-0.00" and loses its sign; "-0.05" keeps it.
    number.remove_prefix(1);
  }
  out += number;
}

void JsonObject::name(std::string_view name) {
  // A size of 1 is the opening brace alone, so the first member gets no comma.
  if (body_.size() > 1) body_ += ',';
  body_ += jsonString(name);
  body_ += ':';
}

JsonObject& JsonObject::text(std::string_view name, std::string_view value) {
  this->name(name);
  body_ += jsonString(value);
  return *this;
}

JsonObject& JsonObject::number(std::string_view name, const std::optional<double>& value,
                               int decimals) {
  this->name(name);
  appendJsonNumber(body_, value, decimals);
  return *this;
}

JsonObject& JsonObject::integer(std::string_view name, std::int64_t value) {
  this->name(name);
  body_ += std::to_string(value);
  return *this;
}

JsonObject& JsonObject::boolean(std::string_view name, bool value) {
  this->name(name);
  body_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::json(std::string_view name, std::string_view value) {
  this->name(name);
  // Appended unchecked: an empty or malformed value spoils the whole object.
  body_ += value;
  return *this;
}

}  // namespace uhm
