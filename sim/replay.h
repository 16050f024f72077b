// Plays a session recording onto the simulator's line with the recorded timing, scaled.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/session_file.h"

namespace uhm::sim {

struct ReplayOptions {
  std::string path;
  double speed = 1.0;  // 0: as fast as the line takes it
  double fromSeconds = 0.0;
  bool loop = false;
  // Seconds of silence before the first record: the program at the other end opens its port
  // and lets the line settle (discarding what came before) first.
  double startAfter = 0.0;
};

class Replay {
 public:
  explicit Replay(ReplayOptions options);

  // False, with the reason in error(), when the file cannot be played at all.
  bool open();
  // The received bytes due by `sinceStart` (seconds since the simulator started), at most
  // `room` bytes' worth of records (whole records; at least one when one is due).
  std::vector<std::vector<std::uint8_t>> due(double sinceStart, std::size_t room);
  // True once everything has been played (never with loop).
  bool finished() const { return finished_; }
  // Where a damaged recording stopped playing; empty while it plays well.
  const std::string& error() const { return error_; }
  const SessionHeader& header() const;

 private:
  bool rewind();
  std::optional<SessionRecord> nextReceived();

  ReplayOptions options_;
  std::ifstream file_;
  std::unique_ptr<SessionReader> reader_;
  std::optional<SessionRecord> waiting_;  // read, not yet due
  double loopOffset_ = 0;                 // seconds of playing before this pass
  double passLength_ = 0;                 // seconds of recording in one pass
  bool finished_ = false;
  std::string error_;
};

}  // namespace uhm::sim
