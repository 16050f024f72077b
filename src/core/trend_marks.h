// What the plots mark on their time axis: the link lost and recovered, alarms raised, accepted
// and cleared, the heading source changing, the calibration's steps. Found by comparing the
// program state with what it was at the last look, so no routine that changes it need know.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/nav_codes.h"

namespace uhm {

enum class TrendMarkKind : std::uint8_t {
  LinkLost,
  LinkRecovered,
  AlarmRaised,
  AlarmAccepted,
  AlarmCleared,
  HeadingSource,
  Calibration,
};

struct TrendMark {
  std::int64_t ms = 0;  // on the program's monotonic clock
  TrendMarkKind kind = TrendMarkKind::LinkLost;
  std::string_view subject;  // a static text: which alarm, which source, which step
};

// "comms lost", "pitch alarm raised", "heading: uRT slaved", "calibration: table sent to RAM".
std::string trendMarkText(const TrendMark& mark);

// The last marks, oldest first; the oldest goes when a new one would not fit. An hour of a
// sensor that drops out every few seconds still fits.
class TrendMarkRing {
 public:
  static constexpr std::size_t kCapacity = 2048;
  void add(const TrendMark& mark);
  std::size_t size() const { return size_; }
  const TrendMark& at(std::size_t i) const { return marks_[(start_ + i) % kCapacity]; }

 private:
  std::array<TrendMark, kCapacity> marks_{};
  std::size_t start_ = 0;
  std::size_t size_ = 0;
};

struct NavState;

// What the marks are drawn from, as it was at the last look.
struct TrendMarkWatch {
  std::optional<LinkState> link;
  std::array<AlarmState, 5> alarms{};
  std::optional<HeadingState> heading;
  std::int32_t acquisition = 0;
  bool tableSentToRam = false;
  std::int32_t verification = 0;

  // Marks each change since the last look (the first look marks nothing but a link already
  // lost).
  void look(std::int64_t ms, const NavState& state, TrendMarkRing& marks);
};

}  // namespace uhm
