// An event's details as the Service History form lists them: times read as times only when
// they are times, whatever another program or a damaged file put in their place.
#include "core/history_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uhm {
namespace {

// What history_fuzz found: a time of 1.8e110 ms was converted to a 64-bit integer (undefined
// behaviour); such a number, or one before 1970, is shown as the number it is.
TEST(HistoryReadingTest, ATimeFieldThatIsNoTimeIsShownAsANumber) {
  const struct {
    const char* details;
    const char* line;
  } cases[] = {
      {R"({"firstFrameUtcMs":1797599237728})", "firstFrameUtcMs: 2026-12-18T"},
      {R"({"firstFrameUtcMs":1797599222267111111111111111111111111111111111111111111111111111)"
       R"(1111111111111111111111111111111111111111111111111111111111111})",
       "firstFrameUtcMs: 1.797599222e+"},
      {R"({"lastFrameUtcMs":-5})", "lastFrameUtcMs: -5"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> lines = historyDetailLines(c.details);
    ASSERT_EQ(lines.size(), 1u) << c.details;
    EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
  }
}

}  // namespace
}  // namespace uhm
