// The JSON check over what a reader of RFC 8259 takes and what it refuses.
#include "protocol/json_check.h"

#include <gtest/gtest.h>

#include <string>

namespace uhm {
namespace {

TEST(JsonCheckTest, OneValueAsTheStandardWritesIt) {
  const struct {
    std::string text;
    bool json;
  } cases[] = {
      {R"({"parameter":"latitude","value":12.3,"replaced":null})", true},
      {R"( [1, -0.5e+3, true, false, null, "a\"\\\/\b\f\n\r\t\u00e9", {}, []] )", true},
      {"0", true},
      {R"("")", true},
      {"", false},
      {R"({"parameter":"latitude","value":)", false},  // cut short
      {R"({"a":1,})", false},
      {R"({"a" 1})", false},
      {R"({a:1})", false},
      {"[1,]", false},
      {"01", false},
      {"1.", false},
      {"-", false},
      {"1e", false},
      {"nan", false},
      {"tru", false},
      {R"("\x41")", false},
      {R"("\u12G4")", false},
      {"\"a\nb\"", false},  // a control character unescaped
      {R"({"a":1} {"b":2})", false},
      {std::string(64, '[') + std::string(64, ']'), true},
      {std::string(100, '[') + std::string(100, ']'), false},  // deeper than any record
  };
  for (const auto& c : cases)
    EXPECT_EQ(isJsonValue(c.text), c.json) << c.text;
}

}  // namespace
}  // namespace uhm
