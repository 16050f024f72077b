/*
 * Parses one JSON text into a tree of JsonValue by recursive descent and looks members up in such
 * a tree. parseJson() runs a Reader whose position moves only forward; readValue() chooses a
 * routine by the next character, and objects and arrays call it again for their contents. A false
 * from a routine is passed up by its callers, so an error yields no value at all rather than a
 * partial tree.
 */
#include "protocol/json_reader.h"

#include <charconv>
#include <cstdint>

namespace uhm {
namespace {

// The outermost value has depth 0, so 65 nested arrays are read and a 66th is refused. This bounds
// the recursion and with it the stack used.
constexpr int kDeepest = 64;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<JsonValue> document() {
    JsonValue value;
    if (!readValue(value, 0)) return std::nullopt;
    skipBlanks();
    // Only blanks may follow the value. This also refuses "01", where the number ends after its 0.
    if (at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void skipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  bool take(char c) {
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool takeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool readValue(JsonValue& value, int depth) {
    if (depth > kDeepest) return false;
    skipBlanks();
    if (at_ >= text_.size()) return false;
    switch (text_[at_]) {
      case '{':
        return readObject(value, depth);
      case '[':
        return readArray(value, depth);
      case '"':
        value.type = JsonValue::Type::String;
        return readString(value.text);
      case 't':
        value.type = JsonValue::Type::Boolean;
        value.boolean = true;
        return takeWord("true");
      case 'f':
        value.type = JsonValue::Type::Boolean;
        return takeWord("false");
      // Neither null here nor false above stores more than its case shows, so callers must pass a
      // newly made value.
      case 'n':
        return takeWord("null");
      default:
        value.type = JsonValue::Type::Number;
        return readNumber(value.number);
    }
  }

  bool readObject(JsonValue& value, int depth) {
    value.type = JsonValue::Type::Object;
    ++at_;
    if (take('}')) return true;
    do {
      skipBlanks();
      std::string name;
      if (at_ >= text_.size() || text_[at_] != '"' || !readString(name) || !take(':')) {
        return false;
      }
      JsonValue member;
      if (!readValue(member, depth + 1)) return false;
      // Duplicate names are all kept, in the order of the text.
      value.members.push_back({std::move(name), std::move(member)});
    } while (take(','));
    return take('}');
  }

  bool readArray(JsonValue& value, int depth) {
    value.type = JsonValue::Type::Array;
    ++at_;
    if (take(']')) return true;
    // A value must follow each comma, so "[1,]" fails: readValue() tries the "]" as a number and
    // finds no digit.
    do {
      JsonValue item;
      if (!readValue(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
    } while (take(','));
    return take(']');
  }

  // The grammar's number: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool readNumber(double& number) {
    const std::size_t start = at_;
    const auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
        ++at_;
      return at_ - from;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (digits() == 0) {
      return false;
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (digits() == 0) return false;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (digits() == 0) return false;
    }
    // The grammar is checked first because from_chars also accepts forms JSON lacks, such as
    // "inf". A number beyond the range of double, such as 1e999, gives an error here and fails the
    // parse.
    const char* first = text_.data() + start;
    const auto [end, error] = std::from_chars(first, text_.data() + at_, number);
    return error == std::errc() && end == text_.data() + at_;
  }

  bool hex4(std::uint32_t& code) {
    if (at_ + 4 > text_.size()) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
  }

  // Six bits go into each byte after the first: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
  static void appendUtf8(std::string& out, std::uint32_t code) {
    const auto byte = [&](std::uint32_t b) { out += static_cast<char>(b); };
    if (code < 0x80) {
      byte(code);
    } else if (code < 0x800) {
      byte(0xC0 | (code >> 6));
      byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      byte(0xE0 | (code >> 12));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    } else {
      byte(0xF0 | (code >> 18));
      byte(0x80 | ((code >> 12) & 0x3F));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    }
  }

  bool readEscape(std::string& out) {
    if (at_ >= text_.size()) return false;
    const char c = text_[at_++];
    // The two strings are paired by position, so they must keep the same length and order.
    static constexpr std::string_view kFrom = "\"\\/bfnrt";
    static constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
    if (const std::size_t i = kFrom.find(c); i != std::string_view::npos) {
      out += kTo[i];
      return true;
    }
    if (c != 'u') return false;
    std::uint32_t code = 0;
    if (!hex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate alone
    if (code >= 0xD800 && code <= 0xDBFF) {
      std::uint32_t low = 0;
      if (!takeWord("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      // Each half of the pair carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(out, code);
    return true;
  }

  bool readString(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      // Raw control characters must be escaped in JSON. Without the cast, bytes from 0x80 up would
      // be negative where char is signed and be refused too.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c == '\\') {
        if (!readEscape(out)) return false;
      } else {
        out += c;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// The first member of that name wins. The pointer leads into this value's own list, so it must not
// be used after the list changes or the value is gone.
const JsonValue* JsonValue::member(std::string_view name) const {
  for (const auto& [memberName, value] : members) {
    if (memberName == name) return &value;
  }
  return nullptr;
}

// A missing member and one of another type look the same to the caller; a number in quotes is not
// converted.
std::optional<double> JsonValue::numberAt(std::string_view name) const {
  const JsonValue* value = member(name);
  if (value == nullptr || value->type != Type::Number) return std::nullopt;
  return value->number;
}

std::optional<JsonValue> parseJson(std::string_view text) {
  return Reader(text).document();
}

}  // namespace uhm
