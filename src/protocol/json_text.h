// The pieces every JSON message of the program is written with: strings that any reader takes
// whatever bytes they came from, and numbers written the same in every locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace uhm {

// A JSON string literal: quotes, backslashes and control characters escaped, and a byte that
// is not part of valid UTF-8 replaced by U+FFFD, so any text makes a message every reader takes.
std::string jsonString(std::string_view text);

// `value` with `decimals` digits after the point, whatever the program's locale; null when
// there is none or it is not finite (JSON has no NaN), and never "-0.00".
void appendJsonNumber(std::string& out, const std::optional<double>& value, int decimals);

// One JSON object written member by member, in the order they are added: the records the
// program keeps carry their fields under stable names, in a stable order.
class JsonObject {
 public:
  JsonObject& text(std::string_view name, std::string_view value);
  JsonObject& number(std::string_view name, const std::optional<double>& value, int decimals);
  JsonObject& integer(std::string_view name, std::int64_t value);
  JsonObject& boolean(std::string_view name, bool value);
  // A member whose value is JSON already (an object or an array made by the caller).
  JsonObject& json(std::string_view name, std::string_view value);
  std::string str() const { return body_ + "}"; }

 private:
  void name(std::string_view name);
  std::string body_ = "{";
};

}  // namespace uhm
