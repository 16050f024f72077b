// The JSON reader against what the program writes and against texts that are not JSON.
#include "protocol/json_reader.h"

#include <gtest/gtest.h>

#include "protocol/json_text.h"

namespace uhm {
namespace {

TEST(JsonReaderTest, WhatTheProgramWritesReadsBack) {
  // The numbers are picked to survive a double exactly, so plain equality works below: -12.25 is a
  // binary fraction written with its two decimals, and 1797596291762 is too big for 32 bits but
  // well under 2^53.
  const std::string written = JsonObject()
                                  .text("name", "a \"quoted\"\\ line\nand \x01 more")
                                  .number("value", -12.25, 2)
                                  .number("missing", std::nullopt, 1)
                                  .integer("count", 1797596291762)
                                  .boolean("sent", true)
                                  .json("list", "[1,[2,3],{\"x\":null}]")
                                  .str();
  const std::optional<JsonValue> read = parseJson(written);
  // Stops the test here on a failed parse, since the lines below dereference the optional.
  ASSERT_TRUE(read) << written;
  EXPECT_EQ(read->member("name")->text, "a \"quoted\"\\ line\nand \x01 more");
  EXPECT_EQ(read->numberAt("value"), -12.25);
  // A nullopt number is written as null, so the member exists with type Null and numberAt gives
  // nothing; a name that was never written gives a null pointer instead.
  EXPECT_EQ(read->member("missing")->type, JsonValue::Type::Null);
  EXPECT_FALSE(read->numberAt("missing"));
  EXPECT_EQ(read->numberAt("count"), 1797596291762.0);
  EXPECT_TRUE(read->member("sent")->boolean);
  const JsonValue& list = *read->member("list");
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[1].items[1].number, 3);
  EXPECT_EQ(list.items[2].member("x")->type, JsonValue::Type::Null);
  EXPECT_EQ(read->member("absent"), nullptr);
}

TEST(JsonReaderTest, EscapesBecomeUtf8) {
  // The raw literals leave the backslashes for the parser to decode. The pair combines as 0x10000
  // + (0x3D << 10) + 0x200 = U+1F600, four bytes in UTF-8.
  const struct {
    const char* json;
    const char* text;
  } cases[] = {
      {R"("\u00b0")", "\xC2\xB0"},                // the degree sign
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},  // a pair of surrogates
      {R"("\/\b\f\n\r\t")", "/\b\f\n\r\t"},
      {"\"\xEF\xBF\xBD\"", "\xEF\xBF\xBD"},  // UTF-8 as it stands
  };
  for (const auto& c : cases) {
    const std::optional<JsonValue> read = parseJson(c.json);
    ASSERT_TRUE(read) << c.json;
    EXPECT_EQ(read->text, c.text) << c.json;
  }
}

TEST(JsonReaderTest, TextsThatAreNotOneJsonValueGiveNothing) {
  // Either half of a surrogate pair alone is refused, as is a bare control character inside a
  // string. "{} {}" and "[1]x" begin with a complete value, so the parser must also check what
  // follows it.
  const char* notJson[] = {
      "",         "{",         "{\"a\":1",    "{\"a\" 1}",   "{\"a\":1,}", "[1,2,]",
      "[1 2]",    "{a:1}",     "01",          "1.",          ".5",         "-",
      "1e",       "+1",        "tru",         "nul",         "\"open",     "\"\x01\"",
      "\"\\x\"",  "\"\\u12\"", "\"\\udc00\"", "\"\\ud800\"", "{} {}",      "NaN",
      "Infinity", "[1]x",
  };
  for (const char* text : notJson)
    EXPECT_FALSE(parseJson(text)) << "'" << text << "'";
  EXPECT_TRUE(parseJson(" \n{ \"a\" : [ ] }\t"));
  // Deep nesting is refused rather than followed down the stack.
  EXPECT_TRUE(parseJson(std::string(64, '[') + std::string(64, ']')));
  // The brackets balance, so depth is the only ground for refusal; 65 levels are left untested.
  EXPECT_FALSE(parseJson(std::string(66, '[') + std::string(66, ']')));
  EXPECT_FALSE(parseJson(std::string(100000, '[')));
}

}  // namespace
}  // namespace uhm
