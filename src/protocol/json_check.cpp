#include "protocol/json_check.h"

#include <cstddef>

namespace uhm {
namespace {

constexpr int kDeepest = 64;

class Checker {
 public:
  explicit Checker(std::string_view text) : text_(text) {}

  bool whole() {
    skipSpace();
    if (!value(0)) return false;
    skipSpace();
    return at_ == text_.size();
  }

 private:
  bool more() const { return at_ < text_.size(); }
  char peek() const { return more() ? text_[at_] : '\0'; }
  bool digit() const { return peek() >= '0' && peek() <= '9'; }
  void skipSpace() {
    while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
      ++at_;
  }
  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool value(int depth) {
    if (depth > kDeepest) return false;
    switch (peek()) {
      case '{':
        return members(depth);
      case '[':
        return elements(depth);
      case '"':
        return string();
      case 't':
        return literal("true");
      case 'f':
        return literal("false");
      case 'n':
        return literal("null");
      default:
        return number();
    }
  }

  bool members(int depth) {
    ++at_;  // {
    skipSpace();
    if (peek() == '}') return ++at_, true;
    for (;;) {
      skipSpace();
      if (peek() != '"' || !string()) return false;
      skipSpace();
      if (peek() != ':') return false;
      ++at_;
      skipSpace();
      if (!value(depth + 1)) return false;
      skipSpace();
      if (peek() == '}') return ++at_, true;
      if (peek() != ',') return false;
      ++at_;
    }
  }

  bool elements(int depth) {
    ++at_;  // [
    skipSpace();
    if (peek() == ']') return ++at_, true;
    for (;;) {
      skipSpace();
      if (!value(depth + 1)) return false;
      skipSpace();
      if (peek() == ']') return ++at_, true;
      if (peek() != ',') return false;
      ++at_;
    }
  }

  bool string() {
    ++at_;  // "
    while (more()) {
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;  // a control character must be escaped
      if (c != '\\') continue;
      if (!more()) return false;
      const char escaped = text_[at_++];
      if (escaped == 'u') {
        for (int i = 0; i < 4; ++i) {
          const char h = peek();
          const bool hex =
              (h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F');
          if (!hex) return false;
          ++at_;
        }
      } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }

  bool number() {
    if (peek() == '-') ++at_;
    if (peek() == '0') {
      ++at_;
    } else if (digit()) {
      while (digit())
        ++at_;
    } else {
      return false;
    }
    if (peek() == '.') {
      ++at_;
      if (!digit()) return false;
      while (digit())
        ++at_;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (!digit()) return false;
      while (digit())
        ++at_;
    }
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

bool isJsonValue(std::string_view text) {
  return Checker(text).whole();
}

}  // namespace uhm
