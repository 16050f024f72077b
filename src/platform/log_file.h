// The open log file: written line by line straight to the operating system, closed when the
// logging run ends or the program does.
#pragma once

#include <string>
#include <string_view>

namespace uhm {

class LogFile {
 public:
  LogFile() = default;
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Opens for writing, emptied first or positioned at the end; a missing file is created.
  [[nodiscard]] bool open(const std::string& path, bool overwrite);
  // Why the last open failed ("Permission denied"); empty after one that worked.
  const std::string& openError() const { return openError_; }
  void close();
  bool isOpen() const { return descriptor_ >= 0; }
  // Writes the line and CR LF. False when not all of it reached the file (a full disk) or
  // the file has been removed meanwhile.
  [[nodiscard]] bool writeLine(std::string_view line);

 private:
  int descriptor_ = -1;
  std::string openError_;
};

}  // namespace uhm
