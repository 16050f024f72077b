#include "core/trend_history.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "core/nav_state.h"

namespace uhm {

TrendRing::TrendRing(std::size_t capacity, RingMemory memory)
    : capacity_(std::max<std::size_t>(1, capacity)), memory_(memory) {}

void TrendRing::add(std::int64_t ms, double value) {
  if (times_ == nullptr) {
    times_ = std::make_unique_for_overwrite<std::uint32_t[]>(capacity_);
    values_ = std::make_unique_for_overwrite<double[]>(capacity_);
    // Written through, the pages are the process's now rather than over the first hour.
    if (memory_ == RingMemory::HeldFromTheStart) {
      std::fill_n(times_.get(), capacity_, 0u);
      std::fill_n(values_.get(), capacity_, 0.0);
    }
  }
  if (size_ == 0) {
    epochMs_ = ms;
    start_ = 0;
  } else if (ms < at(size_ - 1).ms) {
    return;
  }
  const std::int64_t offset = ms - epochMs_;
  // Past the 49 days four bytes hold: nothing is plotted that far back, so start again.
  if (offset > std::numeric_limits<std::uint32_t>::max()) {
    const std::uint64_t lost = pushedOut_ + size_;
    clear();
    pushedOut_ = lost;
    add(ms, value);
    return;
  }
  const std::size_t target = size_ < capacity_ ? slot(size_) : start_;
  times_[target] = static_cast<std::uint32_t>(offset);
  values_[target] = value;
  if (size_ < capacity_) {
    ++size_;
  } else {
    start_ = (start_ + 1) % capacity_;
    ++pushedOut_;
  }
}

void TrendRing::clear() {
  start_ = 0;
  size_ = 0;
  pushedOut_ = 0;
}

TrendPoint TrendRing::at(std::size_t i) const {
  const std::size_t s = slot(i);
  return {epochMs_ + times_[s], values_[s]};
}

std::size_t TrendRing::firstAtOrAfter(std::int64_t ms) const {
  std::size_t low = 0;
  std::size_t high = size_;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (at(middle).ms < ms) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

std::vector<TrendColumn> decimate(const TrendRing& ring, std::int64_t fromMs, std::int64_t toMs,
                                  int columns) {
  std::vector<TrendColumn> out(static_cast<std::size_t>(std::max(0, columns)));
  if (out.empty() || toMs <= fromMs) return out;
  const std::int64_t span = toMs - fromMs;
  const auto count = static_cast<std::int64_t>(out.size());
  // Column c holds the times t with c <= (t - from) * count / span < c + 1: the walk keeps the
  // next column's first time rather than dividing for every point of an hour.
  const auto startOf = [&](std::int64_t c) { return fromMs + (c * span + count - 1) / count; };
  std::int64_t column = 0;
  std::int64_t nextStartMs = startOf(1);
  ring.forEachFrom(ring.firstAtOrAfter(fromMs), [&](const TrendPoint& point) {
    if (point.ms >= toMs) return false;
    while (point.ms >= nextStartMs && column + 1 < count)
      nextStartMs = startOf(++column + 1);
    TrendColumn& c = out[static_cast<std::size_t>(column)];
    if (c.empty) {
      c = {point.value, point.value, false};
    } else {
      c.least = std::min(c.least, point.value);
      c.greatest = std::max(c.greatest, point.value);
    }
    return true;
  });
  return out;
}

double HeadingUnwrapper::unwrap(double heading) {
  if (!last_) {
    last_ = heading;
    return heading;
  }
  // The turn since the last heading, the shorter way round: -180 up to 180.
  double turn = std::fmod(heading - *last_, 360.0);
  if (turn > 180.0) turn -= 360.0;
  if (turn <= -180.0) turn += 360.0;
  last_ = *last_ + turn;
  return *last_;
}

TrendHistory::TrendHistory(std::size_t capacity, RingMemory memory) {
  for (TrendRing& ring : rings)
    ring = TrendRing(capacity, memory);
}

void TrendHistory::record(std::int64_t ms, const DecodedValues& values) {
  (*this)[TrendSeries::Heading].add(ms, heading.unwrap(values.heading));
  // Until two frames have measured it (at the start, after a gap) the rate is not known: its
  // 0 then is no reading.
  if (values.turnRate.measured) {
    (*this)[TrendSeries::RateOfTurn].add(ms, values.turnRate.degreesPerSecond);
  }
  // Only what the sensor has given: before its first temperature page the field holds a start
  // value, not a reading.
  if ((values.givenValues & GivenAttitude) != 0) {
    (*this)[TrendSeries::Pitch].add(ms, values.pitch);
    (*this)[TrendSeries::Roll].add(ms, values.roll);
  }
  if ((values.givenValues & GivenHeave) != 0) (*this)[TrendSeries::Heave].add(ms, values.heave);
  if ((values.givenValues & GivenTemperature) != 0) {
    (*this)[TrendSeries::Temperature].add(ms, values.temperature);
  }
}

void TrendHistory::recordLinkHealth(std::int64_t ms, std::int64_t goodFrames,
                                    std::int64_t failedFrames) {
  const Counts now{ms, goodFrames, failedFrames};
  const std::optional<Counts> last = std::exchange(lastCounts_, now);
  if (!last || ms <= last->ms) return;
  const double seconds = static_cast<double>(ms - last->ms) / 1000.0;
  const auto rate = [&](std::int64_t count, std::int64_t before) {
    return static_cast<double>(count >= before ? count - before : count) / seconds;
  };
  (*this)[TrendSeries::GoodFramesPerSecond].add(ms, rate(goodFrames, last->good));
  (*this)[TrendSeries::FailedFramesPerSecond].add(ms, rate(failedFrames, last->failed));
}

}  // namespace uhm
