// The status log: every subsystem's lines for the operator, kept as a record. The main window's
// list, the fleet telemetry and a headless run's standard output each read it on their own
// tick, from where they last stopped, so nothing that writes a line knows who shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace uhm {

// What a line is; all but a note are news beyond this screen (the telemetry's events).
enum class StatusKind {
  Note,
  Alarm,               // an alarm raised
  AlarmsAccepted,      // the operator accepted the alarms
  LinkLost,            // the sensor's frames stopped
  LinkRecovered,       // and came back
  CalibrationVerdict,  // a correction table judged, or a verification swing's figures
};

struct StatusLine {
  std::uint64_t number = 0;  // 1 for the run's first line
  std::int64_t utcMilliseconds = 0;
  StatusKind kind = StatusKind::Note;
  std::string time;  // the local time as hh:mm:ss; empty for an untimed line
  std::string text;  // after the time; a timed line's starts with a space

  std::string shown() const { return time + text; }
};

// The log keeps its newest lines, this many, so a run of weeks (a silent sensor adds a line
// every two seconds) holds the same memory and the list scrolls as fast as in the first hour.
// 2,000 lines are well over a watch of anything but a failing link; the log file and the
// trace keep all.
inline constexpr std::size_t kStatusLogLimit = 2000;

class StatusLog {
 public:
  explicit StatusLog(const Clock& clock) : clock_(clock) {}

  // A line as it stands.
  void add(std::string_view text);
  // The local time as hh:mm:ss directly followed by the text, which starts with a space.
  void addTimed(std::string_view text, StatusKind kind = StatusKind::Note);

  // Lines ever written; a reader that has read up to here has read everything.
  std::uint64_t written() const { return written_; }
  const std::deque<StatusLine>& lines() const { return lines_; }

  // Calls `read` with each kept line numbered after `seen`, oldest first, and moves `seen` to
  // the end. Lines dropped past the limit before they were read are passed over.
  template <typename Read>
  void readSince(std::uint64_t& seen, Read&& read) const {
    const std::uint64_t firstKept = written_ - lines_.size() + 1;
    const std::uint64_t start = seen < firstKept ? 0 : seen + 1 - firstKept;
    for (std::uint64_t i = start; i < lines_.size(); ++i)
      read(lines_[static_cast<std::size_t>(i)]);
    seen = written_;
  }

 private:
  void append(StatusKind kind, std::string time, std::string_view text);

  const Clock& clock_;
  std::deque<StatusLine> lines_;
  std::uint64_t written_ = 0;
};

}  // namespace uhm
