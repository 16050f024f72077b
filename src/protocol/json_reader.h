// JSON read back: the program's own records (the service history's details) as a tree of
// values. Strict (RFC 8259): a text that is not one whole JSON value gives nothing, so a
// damaged record is told from a sound one rather than half read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uhm {

struct JsonMember;

struct JsonValue {
  enum class Type { Null, Boolean, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string text;                 // a string's, as UTF-8
  std::vector<JsonValue> items;     // an array's
  std::vector<JsonMember> members;  // an object's, in their order

  // An object's member by name (the first of that name); nullptr when there is none.
  const JsonValue* member(std::string_view name) const;
  // A number member, or nothing when it is missing or not a number.
  std::optional<double> numberAt(std::string_view name) const;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

// Nothing for a text that is not exactly one JSON value (blanks around it allowed), or that
// nests deeper than 64 arrays and objects.
std::optional<JsonValue> parseJson(std::string_view text);

}  // namespace uhm
