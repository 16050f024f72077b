// The last hour of each value, for plots: a ring per series, its memory taken once, and the
// reduction of any span to a few points per pixel column that keeps every spike.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/trend_marks.h"

namespace uhm {

// An hour of a value sent 20 times a second.
inline constexpr std::size_t kTrendCapacity = 72000;

struct TrendPoint {
  std::int64_t ms = 0;  // on the program's monotonic clock
  // Eight bytes: the heading is carried on across north, and after thousands of turns (a
  // turntable, a spinning demo) four would keep it only to a hundredth of a degree or worse.
  double value = 0;
};

// How a ring takes its memory at its first point: the live program's all at once, so the
// process's memory is flat from the start and a real leak shows; a file's as it is used, for
// its size is known only as a bound.
enum class RingMemory { HeldFromTheStart, AsUsed };

// Points in time order; the oldest goes when a new one would not fit (counted). Times are kept
// as milliseconds after the first point's, four bytes each, values in eight: a ring of an hour
// holds 72,000 points in 864 kB, taken at its first point (a program state made and dropped
// costs nothing) and never again.
class TrendRing {
 public:
  explicit TrendRing(std::size_t capacity = kTrendCapacity,
                     RingMemory memory = RingMemory::HeldFromTheStart);

  // A point no older than the newest; an older one (a clock that stepped back) is dropped.
  void add(std::int64_t ms, double value);
  void clear();
  std::size_t size() const { return size_; }
  // Points that went to make room for newer ones since the last clear().
  std::uint64_t pushedOut() const { return pushedOut_; }
  std::size_t capacity() const { return capacity_; }
  // The i-th point kept, 0 the oldest.
  TrendPoint at(std::size_t i) const;
  // The index of the first point at or after `ms`; size() when there is none.
  std::size_t firstAtOrAfter(std::int64_t ms) const;
  // Calls `visit(point)` for the points from the i-th on, in order, until it returns false:
  // the ring's two runs of memory walked straight, for a reduction of an hour of points.
  template <class Visit>
  void forEachFrom(std::size_t i, Visit&& visit) const {
    while (i < size_) {
      const std::size_t first = slot(i);
      const std::size_t run = std::min(size_ - i, capacity_ - first);
      for (std::size_t s = first; s < first + run; ++s) {
        if (!visit(TrendPoint{epochMs_ + times_[s], values_[s]})) return;
      }
      i += run;
    }
  }

 private:
  std::size_t slot(std::size_t i) const { return (start_ + i) % capacity_; }
  std::size_t capacity_;
  RingMemory memory_;
  // Taken at the first point: a program state that records nothing costs nothing.
  std::unique_ptr<std::uint32_t[]> times_;
  std::unique_ptr<double[]> values_;
  std::int64_t epochMs_ = 0;
  std::size_t start_ = 0;
  std::size_t size_ = 0;
  std::uint64_t pushedOut_ = 0;
};

// One pixel column of a plot: the least and the greatest value of the points in it, or none.
struct TrendColumn {
  double least = 0;
  double greatest = 0;
  bool empty = true;
};

// The points of [fromMs, toMs) in `columns` equal columns of time. A chart given these draws
// every spike a full series would show, at a few thousand points however long the span.
std::vector<TrendColumn> decimate(const TrendRing& ring, std::int64_t fromMs, std::int64_t toMs,
                                  int columns);

// A heading carried on across north: each one continues from the last by the shorter way round,
// so a vessel turning through north draws a line, not a jump of 360 degrees.
class HeadingUnwrapper {
 public:
  double unwrap(double heading);
  void reset() { last_.reset(); }

 private:
  std::optional<double> last_;
};

// What the plots draw, each a ring: the heading carried on across north and the values of
// every frame that carries one; and, once a second, the link's health: the frames a second
// that passed their CRC and that failed it.
enum class TrendSeries : std::size_t {
  Heading,
  RateOfTurn,
  Pitch,
  Roll,
  Heave,
  Temperature,
  GoodFramesPerSecond,
  FailedFramesPerSecond,
};
inline constexpr std::size_t kTrendSeriesCount = 8;

struct DecodedValues;

struct TrendHistory {
  // Rings of `capacity` points each: an hour for the live program, a whole file for a plot of
  // one.
  explicit TrendHistory(std::size_t capacity = kTrendCapacity,
                        RingMemory memory = RingMemory::HeldFromTheStart);

  std::array<TrendRing, kTrendSeriesCount> rings;
  HeadingUnwrapper heading;
  TrendMarkRing marks;
  TrendMarkWatch markWatch;

  TrendRing& operator[](TrendSeries series) { return rings[static_cast<std::size_t>(series)]; }
  const TrendRing& operator[](TrendSeries series) const {
    return rings[static_cast<std::size_t>(series)];
  }
  // The values of a frame with the heading, at its arrival.
  void record(std::int64_t ms, const DecodedValues& values);
  // The receiver's counts of frames that passed and failed their CRC, read once a second: the
  // rates since the last reading are recorded (counts that went back started again from 0).
  void recordLinkHealth(std::int64_t ms, std::int64_t goodFrames, std::int64_t failedFrames);
  // On every display tick: what changed since the last is marked.
  void markChanges(std::int64_t ms, const NavState& state) { markWatch.look(ms, state, marks); }

 private:
  struct Counts {
    std::int64_t ms = 0;
    std::int64_t good = 0;
    std::int64_t failed = 0;
  };
  std::optional<Counts> lastCounts_;
};

}  // namespace uhm
