#include "link/sensor_search.h"

#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <system_error>

#include "platform/files.h"
#include "platform/port_names.h"

namespace uhm {
namespace {

constexpr std::size_t kRateCount = std::size(kSearchRates);
constexpr std::size_t kFormatCount = std::size(kSearchFormats);

// Resolves symbolic links so that two names of one device compare equal. If that fails, the path
// stands for itself.
std::string sameDevice(const std::string& path) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return error ? path : resolved.string();
}

}  // namespace

// The port map goes first so that a device known by both routes keeps its COM name. If COM3 maps
// to a device and the system lists a link to that same device, the second insert fails and one
// candidate remains.
std::vector<SearchCandidate> searchCandidates(const std::map<int, std::string>& portMap,
                                              const std::vector<std::string>& systemDevices) {
  std::vector<SearchCandidate> candidates;
  std::set<std::string> named;
  for (const auto& [number, device] : portMap) {
    if (named.insert(sameDevice(device)).second) {
      candidates.push_back({"COM" + std::to_string(number), device});
    }
  }
  for (const std::string& device : systemDevices) {
    if (named.insert(sameDevice(device)).second) candidates.push_back({"", device});
  }
  return candidates;
}

std::vector<SearchCandidate> searchCandidates(const std::filesystem::path& settingsFolder,
                                              const std::vector<SerialDeviceInfo>& systemDevices) {
  // A port map that cannot be read counts as an empty one, and the system's devices are still
  // searched.
  const std::optional<std::string> portMap = readWholeFile(settingsFolder / kPortMapFile);
  std::vector<std::string> devices;
  for (const SerialDeviceInfo& device : systemDevices)
    devices.push_back(device.mappedPath());
  return searchCandidates(parsePortMap(portMap.value_or("")), devices);
}

// Gives parity, data bits and stop bits, such as "N,8,1".
std::string lineFormatText(const LineSettings& line) {
  const char parity = line.parity == Parity::None ? 'N' : line.parity == Parity::Odd ? 'O' : 'E';
  return std::string(1, parity) + "," + std::to_string(line.dataBits) + "," +
         std::to_string(line.stopBits);
}

std::string describeFinding(const SearchFinding& finding) {
  const SearchCandidate& c = finding.candidate;
  std::string text = (c.portName.empty() ? "" : c.portName + " ") + c.device + ": ";
  switch (finding.outcome) {
    case SearchOutcome::Found:
      if (finding.lineAtServer) {
        return text + std::string(sensorDeviceName(finding.device)) +
               " (its rate and format are set at the server)";
      }
      return text + std::string(sensorDeviceName(finding.device)) + " at " +
             std::to_string(finding.line.baud) + " baud, " + lineFormatText(finding.line);
    case SearchOutcome::Busy:
      return text + "busy (in use by another program), not tried";
    case SearchOutcome::NoPermission:
      return text + "no permission: add yourself to the dialout group";
    case SearchOutcome::Missing:
      return text + "not present";
    case SearchOutcome::Silent:
      return text + "nothing received";
    case SearchOutcome::NoFrames:
      // A raw device-server port is heard at the one rate its server sets.
      if (finding.lineAtServer) {
        return text +
               "bytes but no frames at the rate the server sets (set the sensor's rate there; or "
               "noise, or another kind of device)";
      }
      return text + "bytes but no frames at any rate (noise, or another kind of device)";
    case SearchOutcome::Failed:
      break;
  }
  return text + "could not be opened: " + finding.detail;
}

SensorSearch::SensorSearch(PortProbe& probe, const Clock& clock,
                           std::vector<SearchCandidate> candidates)
    : probe_(probe), clock_(clock), candidates_(std::move(candidates)) {}

SensorSearch::~SensorSearch() {
  cancel();
}

// Formats change fastest and rates slowest. With three formats, attempt 4 would be format 4 % 3 =
// 1 at rate 4 / 3 = 1, both counted from 0.
LineSettings SensorSearch::attemptLine() const {
  LineSettings line = kSearchFormats[attempt_ % kFormatCount];
  line.baud = kSearchRates[attempt_ / kFormatCount];
  return line;
}

std::string SensorSearch::listeningTo() const {
  if (finished()) return {};
  const SearchCandidate& c = candidates_[next_];
  const LineSettings line = attemptLine();
  return (c.portName.empty() ? "" : c.portName + " ") + c.device + " at " +
         std::to_string(line.baud) + " baud, " + lineFormatText(line);
}

SearchFinding SensorSearch::found(const SearchCandidate& candidate, SearchOutcome outcome) const {
  SearchFinding finding;
  finding.candidate = candidate;
  finding.outcome = outcome;
  finding.lineAtServer = !probe_.setsTheLine();
  if (outcome == SearchOutcome::Found) {
    finding.device = scanner_.device();
    finding.line = attemptLine();
  }
  return finding;
}

// The only place that moves to the next candidate. All per-candidate state is cleared here; the
// scanner is renewed when the next attempt starts.
void SensorSearch::finishCandidate(SearchFinding finding) {
  probe_.close();
  portOpen_ = false;
  listening_ = false;
  findings_.push_back(std::move(finding));
  ++next_;
  attempt_ = 0;
  anyBytes_ = false;
}

// Opens the candidate, once for all its attempts; a candidate that cannot be opened is done.
bool SensorSearch::openCandidate() {
  const SearchCandidate& candidate = candidates_[next_];
  const ProbeOpen opened = probe_.open(candidate.device);
  if (opened == ProbeOpen::Opened) {
    portOpen_ = true;
    return true;
  }
  SearchFinding finding;
  finding.candidate = candidate;
  // Fetched before `finishCandidate` closes the probe.
  finding.detail = probe_.error();
  switch (opened) {
    case ProbeOpen::Busy:
      finding.outcome = SearchOutcome::Busy;
      break;
    case ProbeOpen::NoPermission:
      finding.outcome = SearchOutcome::NoPermission;
      break;
    case ProbeOpen::Missing:
      finding.outcome = SearchOutcome::Missing;
      break;
    default:
      finding.outcome = SearchOutcome::Failed;
      break;
  }
  finishCandidate(std::move(finding));
  return false;
}

// Sets the open port to the attempt's line; a port that refuses it is done.
bool SensorSearch::startAttempt() {
  if (!probe_.listenAt(attemptLine())) {
    SearchFinding finding = found(candidates_[next_], SearchOutcome::Failed);
    finding.detail = probe_.error();
    finishCandidate(std::move(finding));
    return false;
  }
  listening_ = true;
  attemptStartedMs_ = clock_.monotonicMilliseconds();
  lineAskedMs_ = attemptStartedMs_;
  scanner_ = FrameScanner{};
  return true;
}

bool SensorSearch::step(int waitMs) {
  if (finished()) return false;
  if (!portOpen_ && !openCandidate()) return !finished();
  if (!listening_ && !startAttempt()) return !finished();

  const std::vector<std::uint8_t> bytes = probe_.read(waitMs);
  const std::int64_t nowMs = clock_.monotonicMilliseconds();
  if (!probe_.lineAnswered() && nowMs - lineAskedMs_ < kLineAnswerWaitMs) {
    attemptStartedMs_ = nowMs;  // what came was the last rate's
    return true;
  }
  scanner_.feed(bytes);
  anyBytes_ = anyBytes_ || !bytes.empty();
  const SearchCandidate& candidate = candidates_[next_];
  // Enough frames, and one of them told the device: found. Frames that do not tell it (a
  // reply, a table record) keep us listening for one that does while the time lasts.
  const bool enoughFrames = scanner_.goodFrames() >= kFramesToFind;
  if (enoughFrames && scanner_.device() != SensorDevice::Unknown) {
    finishCandidate(found(candidate, SearchOutcome::Found));
    return !finished();
  }
  const std::int64_t allowedMs = scanner_.goodFrames() > 0 ? 2 * kListenMs : kListenMs;
  const bool timeUp = nowMs - attemptStartedMs_ >= allowedMs;
  if (!timeUp && !scanner_.hopeless()) return true;

  listening_ = false;
  if (enoughFrames) {
    finishCandidate(found(candidate, SearchOutcome::Found));
  } else if (!anyBytes_) {
    // A line that stayed silent at the first rate is silent at every rate; a server that
    // never let us in says why.
    SearchFinding finding = found(candidate, SearchOutcome::Silent);
    finding.detail = probe_.connectionProblem();
    if (!finding.detail.empty()) finding.outcome = SearchOutcome::Failed;
    finishCandidate(std::move(finding));
  } else if (!probe_.setsTheLine() || ++attempt_ >= kRateCount * kFormatCount) {
    SearchFinding finding = found(candidate, SearchOutcome::NoFrames);
    finding.detail = probe_.connectionProblem();  // bytes, but the server's refusal
    if (!finding.detail.empty()) finding.outcome = SearchOutcome::Failed;
    finishCandidate(std::move(finding));
  }
  return !finished();
}

// Keeps the findings and the position; only the port is given up. The destructor relies on it to
// close a port still open.
void SensorSearch::cancel() {
  probe_.close();
  portOpen_ = false;
  listening_ = false;
}

}  // namespace uhm
