/*
 * Received bytes gather in pending_ and leave through flushAt(); notes flush them first, and both
 * kinds of record go out through write(), which ends the recording on a failure. An open
 * descriptor_ marks a recording as running, so start() sets it only once the header is written.
 */
#include "platform/session_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace uhm {

SessionRecorder::~SessionRecorder() {
  stop();
}

bool SessionRecorder::start(const std::string& path, const SessionHeader& header) {
  stop();
  path_ = path;
  error_.clear();
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  if (!writeAll(descriptor, encodeHeader(header))) {
    // The reason is read before close(), which may set errno itself.
    error_ = std::strerror(errno);
    ::close(descriptor);
    return false;
  }
  descriptor_ = descriptor;
  started_ = std::chrono::steady_clock::now();
  bytesRecorded_ = 0;
  pending_.clear();
  return true;
}

std::uint32_t SessionRecorder::elapsedMillis() const {
  const auto elapsed = std::chrono::steady_clock::now() - started_;
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

bool SessionRecorder::write(const SessionRecord& record) {
  const std::vector<std::uint8_t> bytes = encodeRecord(record);
  if (writeAll(descriptor_,
               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    return true;
  }
  error_ = std::strerror(errno);
  // This also empties pending_, so flushAt() must return without touching it again.
  stop();
  return false;
}

bool SessionRecorder::flushAt(std::uint32_t millis) {
  // With nothing pending, the result tells whether a recording runs: true while active, false once
  // stopped.
  if (descriptor_ < 0 || pending_.empty()) return descriptor_ >= 0;
  SessionRecord record;
  record.kind = kReceivedBytes;
  record.timeMillis = millis;
  // A receive tick never gathers near a record's limit; split all the same rather than cut.
  for (std::size_t at = 0; at < pending_.size(); at += kMaxRecordPayload) {
    // Pending bytes of two and a half limits give three records, two full and one half, all with
    // the same time.
    const std::size_t n = std::min(kMaxRecordPayload, pending_.size() - at);
    record.payload.assign(pending_.begin() + static_cast<std::ptrdiff_t>(at),
                          pending_.begin() + static_cast<std::ptrdiff_t>(at + n));
    if (!write(record)) return false;
    bytesRecorded_ += n;
  }
  pending_.clear();
  return true;
}

bool SessionRecorder::note(char kind, const std::string& text) {
  if (descriptor_ < 0) return false;
  if (!flush()) return false;  // the note follows the bytes that led to it
  SessionRecord record;
  record.kind = kind;
  // Read after the flush, so the note is not dated before the bytes ahead of it.
  record.timeMillis = elapsedMillis();
  record.payload.assign(text.begin(), text.end());
  return write(record);
}

void SessionRecorder::stop() {
  if (descriptor_ < 0) return;
  ::close(descriptor_);
  descriptor_ = -1;
  pending_.clear();
}

}  // namespace uhm
