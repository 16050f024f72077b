// A notice said once a minute per peer, with the count of the times it was held back.
#include "platform/notice_limit.h"

#include <gtest/gtest.h>

namespace uhm {
namespace {

TEST(NoticeLimitTest, EachKeyIsSaidOnceAnIntervalWithTheTimesHeldBack) {
  NoticeLimit limit(60'000, 1, 3);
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

// Two servers on one host are both named; a third in the same interval is held back.
TEST(NoticeLimitTest, ABurstIsSaidBeforeTheRestIsHeldBack) {
  NoticeLimit limit(10'000, 2);
  EXPECT_EQ(limit.sayNow("127.0.0.1", 0), 0);
  EXPECT_EQ(limit.sayNow("127.0.0.1", 10), 0);
  for (int i = 0; i < 198; ++i)
    EXPECT_EQ(limit.sayNow("127.0.0.1", 20 + i), std::nullopt);
  EXPECT_EQ(limit.sayNow("127.0.0.1", 10'000), 198);
  EXPECT_EQ(limit.sayNow("127.0.0.1", 10'001), 0);
}

}  // namespace
}  // namespace uhm
