#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace uhm {
namespace {

CommandLine parse(std::vector<std::string> arguments, bool qtOptionsPresent = false) {
  return parseCommandLine(arguments, qtOptionsPresent);
}

TEST(CommandLineTest, AcceptedForms) {
  EXPECT_EQ(parse({}).error, "");
  EXPECT_FALSE(parse({}).home.has_value());
  EXPECT_EQ(parse({"--home", "/tmp/x"}).home, std::filesystem::path("/tmp/x"));
  EXPECT_EQ(parse({"--home=/tmp/y"}).home, std::filesystem::path("/tmp/y"));
  EXPECT_TRUE(parse({"--trace"}).trace);
  EXPECT_TRUE(parse({"--help"}).help);
}

TEST(CommandLineTest, MistakesAreReported) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> table = {
      {{"--home"}, "--home needs a folder"},
      {{"--home="}, "--home needs a folder"},
      {{"--home", "/a", "--home", "/b"}, "--home given twice"},
      {{"--bogus"}, "unknown argument '--bogus'"},
      {{"stray"}, "unknown argument 'stray'"},
  };
  for (const auto& [arguments, error] : table)
    EXPECT_EQ(parse(arguments).error, error);
}

TEST(CommandLineTest, QtOptionsAreLeftForQtBeforeItStarts) {
  const CommandLine early = parse({"-platform", "offscreen", "--home", "/h"}, true);
  EXPECT_EQ(early.error, "");
  EXPECT_EQ(early.home, std::filesystem::path("/h"));
  EXPECT_EQ(parse({"-platform", "offscreen", "--bogus"}, true).error, "unknown argument '--bogus'");
}

}  // namespace
}  // namespace uhm
