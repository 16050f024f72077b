#include "core/status_log.h"

namespace uhm {

void StatusLog::append(StatusKind kind, std::int64_t utcMilliseconds, std::string time,
                       std::string text) {
  lines_.push_back({++written_, utcMilliseconds, kind, std::move(time), std::move(text)});
  if (lines_.size() > kStatusLogLimit) lines_.pop_front();
}

}  // namespace uhm
