#include "platform/notice_limit.h"

namespace uhm {

std::optional<int> NoticeLimit::sayNow(const std::string& key, std::int64_t nowMs) {
  const auto found = heard_.find(key);
  if (found != heard_.end() && nowMs - found->second.saidMs < intervalMs_) {
    ++found->second.since;
    return std::nullopt;
  }
  if (found == heard_.end() && heard_.size() >= keysKept_) {
    std::erase_if(heard_,
                  [&](const auto& entry) { return nowMs - entry.second.saidMs >= intervalMs_; });
    if (heard_.size() >= keysKept_) return std::nullopt;  // all still fresh: a flood, said already
  }
  Heard& entry = heard_[key];
  const int since = entry.since;
  entry = {nowMs, 0};
  return since;
}

}  // namespace uhm
