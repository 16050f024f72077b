// A notice said once a minute per peer, with the count of the times it was held back.
#include "platform/notice_limit.h"

#include <gtest/gtest.h>

namespace uhm {
namespace {

TEST(NoticeLimitTest, EachKeyIsSaidOnceAnIntervalWithTheTimesHeldBack) {
  NoticeLimit limit(60'000, 3);
  EXPECT_EQ(limit.sayNow("10.0.0.9", 0), 0);
  EXPECT_EQ(limit.sayNow("10.0.0.9", 1'000), std::nullopt);
  EXPECT_EQ(limit.sayNow("10.0.0.9", 59'999), std::nullopt);
  EXPECT_EQ(limit.sayNow("10.0.0.8", 30'000), 0);  // another peer is its own
  EXPECT_EQ(limit.sayNow("10.0.0.9", 60'000), 2);  // and the two held back
  EXPECT_EQ(limit.sayNow("10.0.0.9", 61'000), std::nullopt);

  // Past the keys it keeps, a flood from new addresses is held back until old keys age out.
  EXPECT_EQ(limit.sayNow("10.0.0.7", 62'000), 0);
  EXPECT_EQ(limit.sayNow("10.0.0.6", 62'000), std::nullopt);
  EXPECT_EQ(limit.sayNow("10.0.0.6", 90'000), 0);  // 10.0.0.8, said at 30 s, forgotten
}

}  // namespace
}  // namespace uhm
