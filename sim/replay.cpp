/*
 * Reads a session recording record by record and hands out the received bytes whose time has come.
 * open() has to succeed before due(), which reads through the reader made there. due() keeps one
 * record read ahead in waiting_ until its time comes and the caller has room, so a record held
 * back goes out in a later call.
 */
#include "replay.h"

namespace uhm::sim {

Replay::Replay(ReplayOptions options) : options_(std::move(options)) {}

const SessionHeader& Replay::header() const {
  static const SessionHeader kNone;
  return reader_ ? reader_->header() : kNone;
}

bool Replay::rewind() {
  file_.close();
  file_.clear();
  file_.open(options_.path, std::ios::binary);
  if (!file_) {
    error_ = options_.path + ": cannot be opened";
    return false;
  }
  reader_ = std::make_unique<SessionReader>(file_);
  if (!reader_->headerRead()) {
    error_ = options_.path + ": " + reader_->error();
    return false;
  }
  return true;
}

bool Replay::open() {
  return rewind();
}

// The next record of received bytes at or after the starting point.
std::optional<SessionRecord> Replay::nextReceived() {
  const auto from = static_cast<std::uint32_t>(options_.fromSeconds * 1000.0);
  while (std::optional<SessionRecord> record = reader_->next()) {
    if (record->kind == kReceivedBytes && record->timeMillis >= from) return record;
  }
  if (!reader_->error().empty()) {
    error_ = options_.path + ": " + reader_->error();
  }
  return std::nullopt;
}

std::vector<std::vector<std::uint8_t>> Replay::due(double sinceStart, std::size_t room) {
  std::vector<std::vector<std::uint8_t>> chunks;
  const double now = sinceStart - options_.startAfter;
  if (now < 0) return chunks;
  std::size_t taken = 0;
  while (!finished_) {
    if (!waiting_) {
      waiting_ = nextReceived();
      if (!waiting_) {
        // The end, or damage: a loop starts over from a good end only.
        if (!options_.loop || !error_.empty() || passLength_ <= 0 || !rewind()) {
          finished_ = true;
          break;
        }
        loopOffset_ += passLength_;
        continue;
      }
      const double recorded = (waiting_->timeMillis / 1000.0) - options_.fromSeconds;
      // One millisecond past the latest record keeps passes apart: a last record at 12.5 s gives
      // 12.501. A length still 0 means the pass held nothing to play, and looping would reopen the
      // file forever.
      passLength_ = std::max(passLength_, recorded + 0.001);
    }
    const double recorded = waiting_->timeMillis / 1000.0 - options_.fromSeconds;
    // At speed 2 a record 10 s into the recording is due after 5 s. At speed 0 only `room` holds
    // records back.
    const double at = options_.speed > 0 ? (loopOffset_ + recorded) / options_.speed : 0.0;
    if (at > now) break;
    if (!chunks.empty() && taken + waiting_->payload.size() > room) break;
    taken += waiting_->payload.size();
    chunks.push_back(std::move(waiting_->payload));
    waiting_.reset();
  }
  return chunks;
}

}  // namespace uhm::sim
