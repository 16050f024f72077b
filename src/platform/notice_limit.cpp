#include "platform/notice_limit.h"

#include <utility>

namespace uhm {

std::optional<int> NoticeLimit::sayNow(const std::string& key, std::int64_t nowMs) {
  const auto found = heard_.find(key);
  if (found != heard_.end() && nowMs - found->second.windowMs < intervalMs_) {
    Heard& entry = found->second;
    if (entry.said < burst_) {
      ++entry.said;
      return std::exchange(entry.since, 0);
    }
    ++entry.since;
    return std::nullopt;
  }
  if (found == heard_.end() && heard_.size() >= keysKept_) {
    std::erase_if(heard_,
                  [&](const auto& entry) { return nowMs - entry.second.windowMs >= intervalMs_; });
    if (heard_.size() >= keysKept_) return std::nullopt;  // all still fresh: a flood, said already
  }
  Heard& entry = heard_[key];
  const int since = entry.since;
  entry = {nowMs, 1, 0};
  return since;
}

}  // namespace uhm
