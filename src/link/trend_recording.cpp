#include "link/trend_recording.h"

#include <algorithm>

#include "core/nav_state.h"
#include "core/status_log.h"
#include "formats/session_file.h"
#include "link/frame_receiver.h"
#include "protocol/frame_types.h"
#include "text/date_time.h"

namespace uhm {
namespace {

// The recording's own time: what the status lines the decoder writes are stamped with.
class RecordingClock final : public Clock {
 public:
  LocalDateTime now() const override { return {}; }
  std::int64_t monotonicMilliseconds() const override { return ms; }
  std::int64_t utcMilliseconds() const override { return ms; }
  std::int64_t ms = 0;
};

// The fewest bytes a frame with a heading takes on the wire.
constexpr std::uint64_t kSmallestHeadingFrame = kUhmStandardLength;

}  // namespace

RecordedTrends readRecordedTrends(std::istream& in, std::uint64_t sizeBytes,
                                  std::size_t mostPoints) {
  RecordedTrends read;
  SessionReader reader(in);
  if (!reader.headerRead()) {
    read.error = "not a session recording (" + reader.error() + ")";
    return read;
  }
  read.epochOffsetMs = parseUtcTimestamp(reader.header().get("start-utc")).value_or(0);
  read.sensor = reader.header().get("program");

  const std::size_t capacity = static_cast<std::size_t>(std::max<std::uint64_t>(
      1, std::min<std::uint64_t>(sizeBytes / kSmallestHeadingFrame, mostPoints)));
  auto trends = std::make_unique<TrendHistory>(capacity, RingMemory::AsUsed);
  auto state = std::make_unique<NavState>();
  initialiseNavState(*state);
  const NavSettings settings;
  RecordingClock clock;
  StatusLog log(clock);
  bool anyHeading = false;
  std::int64_t nextHealthMs = 0;
  while (const std::optional<SessionRecord> record = reader.next()) {
    if (record->kind == kDataSourceNote) {
      read.sensor.assign(record->payload.begin(), record->payload.end());
      continue;
    }
    if (record->kind != kReceivedBytes) continue;
    const std::int64_t ms = record->timeMillis;
    clock.ms = ms;
    for (const std::uint8_t byte : record->payload) {
      const ReceivedFrame frame = receiveByte(*state, settings, log, byte, ms);
      if (frame.result != kGoodFrame || !frame.effects.newHeading) continue;
      trends->record(ms, *state);
      if (!anyHeading) read.firstMs = ms;
      anyHeading = true;
      read.lastMs = ms;
    }
    trends->markChanges(ms, *state);
    if (ms >= nextHealthMs) {
      trends->recordLinkHealth(ms, state->goodPacketCount, state->badPacketCount);
      nextHealthMs = ms + 1000;
    }
  }
  read.damage = reader.error();
  if (!anyHeading) {
    read.error = read.damage.empty() ? "no frame with a heading in the recording"
                                     : "no frame with a heading before the damage: " + read.damage;
    return read;
  }
  const TrendRing& headings = (*trends)[TrendSeries::Heading];
  if (const std::uint64_t gone = headings.pushedOut(); gone > 0) {
    read.firstMs = headings.at(0).ms;
    read.leftOut =
        "the first " + std::to_string(gone) + " of " + std::to_string(gone + headings.size()) +
        " frames are not plotted: a plot holds the last " + std::to_string(headings.capacity());
  }
  read.trends = std::move(trends);
  return read;
}

}  // namespace uhm
