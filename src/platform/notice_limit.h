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
  // `burst`: how many times a key is said in one interval before it is held back (two servers
  // on one host both named). `keysKept` bounds the memory a flood from many addresses can
  // take: past it, keys not heard within the interval are forgotten (and said again when they
  // come back).
  explicit NoticeLimit(std::int64_t intervalMs, int burst = 1, std::size_t keysKept = 256)
      : intervalMs_(intervalMs), burst_(burst), keysKept_(keysKept) {}

  // The times `key` came without being said since it was last said (0 the first time), when
  // it is to be said now; nothing while it is quiet.
  std::optional<int> sayNow(const std::string& key, std::int64_t nowMs);

 private:
  struct Heard {
    std::int64_t windowMs = 0;  // when the interval under way began
    int said = 0;               // in it
    int since = 0;              // held back since the last time said
  };
  std::int64_t intervalMs_;
  int burst_;
  std::size_t keysKept_;
  std::unordered_map<std::string, Heard> heard_;
};

}  // namespace uhm
