// Finding the sensor: every candidate port is listened to at each sensor rate, and in each
// line format, until two frames pass their CRC and one tells the device. Nothing is written to
// any port, a port another program holds is not touched, and every port tried is opened once
// and left closed with its own settings back. The search goes a step at
// a time, so a window can keep drawing while it runs and a command line can simply loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/port_probe.h"
#include "platform/serial_devices.h"
#include "protocol/frame_scan.h"

namespace uhm {

struct SearchCandidate {
  std::string portName;  // "COM1" for a port of the port map; empty for a device it lacks
  std::string device;    // the path opened
};

enum class SearchOutcome {
  Found,
  Busy,
  NoPermission,
  Missing,
  Silent,    // nothing arrived at all
  NoFrames,  // bytes arrived, but no frame passed at any rate or line format
  Failed,
};

struct SearchFinding {
  SearchCandidate candidate;
  SearchOutcome outcome = SearchOutcome::Silent;
  SensorDevice device = SensorDevice::Unknown;  // when found
  LineSettings line;                            // when found
  bool lineAtServer = false;  // heard on a raw device-server port: its line is the server's
  std::string detail;         // the system's words when it failed
};

// The rates tried, most likely first, and the line formats at each.
inline constexpr int kSearchRates[] = {19200, 9600, 38400, 4800};
inline constexpr LineSettings kSearchFormats[] = {
    {19200, 8, Parity::None, 1}, {19200, 8, Parity::Odd, 2}, {19200, 7, Parity::Even, 1}};
// How long one rate and format is listened to at most; twice that once a frame has passed
// (a device sending once a second).
inline constexpr std::int64_t kListenMs = 1500;
inline constexpr int kFramesToFind = 2;
inline constexpr int kSearchStepMs = 50;
// A device server's answer to a rate may take a slow link's round trip: the listening time
// starts when it has come, waited for this long at most.
inline constexpr std::int64_t kLineAnswerWaitMs = 5000;

// What to try: every port of the port map (its lines, in number order), then every device the
// system lists that none of them already names (a by-id link and the device it leads to are
// one device). `systemDevices` gives the path to open for each, its stable one where it has
// one.
std::vector<SearchCandidate> searchCandidates(const std::map<int, std::string>& portMap,
                                              const std::vector<std::string>& systemDevices);
// The same from the port map file in the settings folder and the devices the system lists,
// each by the path to keep (its stable one where it has one).
std::vector<SearchCandidate> searchCandidates(const std::filesystem::path& settingsFolder,
                                              const std::vector<SerialDeviceInfo>& systemDevices);

// "N,8,1", "O,8,2", "E,7,1".
std::string lineFormatText(const LineSettings& line);
// One line for a report: "COM1 /dev/ttyUSB0: uHM at 19200 baud, N,8,1", "COM4 /dev/ttyS3:
// not present", "COM2 /dev/ttyUSB1: no permission: add yourself to the dialout group".
std::string describeFinding(const SearchFinding& finding);

class SensorSearch {
 public:
  SensorSearch(PortProbe& probe, const Clock& clock, std::vector<SearchCandidate> candidates);
  ~SensorSearch();
  SensorSearch(const SensorSearch&) = delete;
  SensorSearch& operator=(const SensorSearch&) = delete;

  // Listens for up to `waitMs` (0: takes what has come); false once every candidate has its
  // finding. The listening times run on the clock, however often this is called.
  bool step(int waitMs = kSearchStepMs);
  // Stops where it is: the port being listened to is put back and closed.
  void cancel();
  bool finished() const { return next_ >= candidates_.size(); }
  const std::vector<SearchFinding>& findings() const { return findings_; }
  // What is being listened to now: "COM2 /dev/ttyUSB1 at 9600 baud, N,8,1".
  std::string listeningTo() const;

 private:
  LineSettings attemptLine() const;
  bool openCandidate();
  bool startAttempt();
  // What listening to the candidate came to (the device and line of the attempt when found).
  SearchFinding found(const SearchCandidate& candidate, SearchOutcome outcome) const;
  void finishCandidate(SearchFinding finding);

  PortProbe& probe_;
  const Clock& clock_;
  std::vector<SearchCandidate> candidates_;
  std::vector<SearchFinding> findings_;
  std::size_t next_ = 0;     // the candidate being tried
  std::size_t attempt_ = 0;  // rate × format
  bool portOpen_ = false;    // the candidate, opened once for all its attempts
  bool listening_ = false;   // at the attempt's line
  std::int64_t attemptStartedMs_ = 0;
  std::int64_t lineAskedMs_ = 0;
  bool anyBytes_ = false;  // on this candidate, at any attempt
  FrameScanner scanner_;
};

}  // namespace uhm
