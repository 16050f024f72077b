// Says a repeated notice at most once an interval per key (a peer's address), so a client
// that reconnects a hundred times a second gets one line a minute, with the count of the
// times in between, and the status list stays readable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace uhm {

class NoticeLimit {
 public:
  // `keysKept` bounds the memory a flood from many addresses can take: past it, keys not
  // heard within the interval are forgotten (and said again when they come back).
  explicit NoticeLimit(std::int64_t intervalMs, std::size_t keysKept = 256)
      : intervalMs_(intervalMs), keysKept_(keysKept) {}

  // The times `key` came without being said since it was last said (0 the first time), when
  // it is to be said now; nothing while it is quiet.
  std::optional<int> sayNow(const std::string& key, std::int64_t nowMs);

 private:
  struct Heard {
    std::int64_t saidMs = 0;
    int since = 0;
  };
  std::int64_t intervalMs_;
  std::size_t keysKept_;
  std::unordered_map<std::string, Heard> heard_;
};

}  // namespace uhm
