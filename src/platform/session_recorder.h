// Writes a session recording as the program runs: the sensor port's bytes gathered as they are
// read and written as one record per receive tick, each straight to the operating system.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/session_file.h"

namespace uhm {

class SessionRecorder {
 public:
  SessionRecorder() = default;
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Creates the file (replacing one of the same name) and writes the header. False, with the
  // reason in error(), when it cannot.
  bool start(const std::string& path, const SessionHeader& header);
  bool active() const { return descriptor_ >= 0; }

  // A byte read from the sensor port.
  void received(std::uint8_t byte) {
    if (descriptor_ >= 0) pending_.push_back(byte);
  }
  // Writes the bytes gathered since the last call as one record. False when the write failed:
  // the recording has then stopped, and error() says why.
  bool flush() { return flushAt(elapsedMillis()); }
  bool flushAt(std::uint32_t millis);
  // A note record ('S': the data source).
  bool note(char kind, const std::string& text);

  // Closes the file; what was written stays.
  void stop();

  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  std::uint64_t bytesRecorded() const { return bytesRecorded_; }

 private:
  std::uint32_t elapsedMillis() const;
  bool write(const SessionRecord& record);

  int descriptor_ = -1;
  std::string path_;
  std::string error_;
  std::vector<std::uint8_t> pending_;
  std::uint64_t bytesRecorded_ = 0;
  std::chrono::steady_clock::time_point started_{};
};

}  // namespace uhm
