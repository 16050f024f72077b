#include "link/trend_file.h"

#include <fstream>

#include "core/trend_data_log.h"
#include "formats/data_log.h"
#include "formats/session_file.h"
#include "link/trend_recording.h"
#include "platform/files.h"
#include "platform/local_time.h"

namespace uhm {
namespace {

// A day's log at 20 Hz with every column is about 100 MB (read in about 5 s, into about
// 300 MB): far more than five days of that is no log to plot.
constexpr std::uintmax_t kLargestDataLogBytes = 512u * 1024 * 1024;

TrendFile refusal(std::string why) {
  TrendFile file;
  file.error = std::move(why);
  return file;
}

TrendFile dataLogFile(const std::string& text, const LocalDate& today,
                      std::optional<int> zoneMinutes) {
  const DataLog log = parseDataLog(text);
  if (!log.error.empty()) return refusal(log.error);
  TrendFile file;
  file.trends = dataLogTrends(log);
  // A log without its date column is put on today's date: its times of day are right.
  const LocalDate firstDay = log.firstDate.value_or(today);
  const std::int64_t utcMidnightMs = daysSinceEpoch(firstDay) * 86'400'000;
  if (zoneMinutes) {
    file.epochOffsetMs = utcMidnightMs - *zoneMinutes * std::int64_t{60'000};
    file.zone = "local times read as " + utcOffsetText(*zoneMinutes) + ", as given";
  } else {
    file.epochOffsetMs = localMidnightMs(firstDay);
    const auto here = static_cast<int>((utcMidnightMs - file.epochOffsetMs) / 60'000);
    file.zone = "local times read as " + utcOffsetText(here) +
                ", this computer's zone (--log-zone gives the zone the log was written in)";
  }
  file.firstMs = log.records.front().ms;
  file.lastMs = log.records.back().ms;
  file.about = "data log";
  file.leftOut = leftOutText(log);
  return file;
}

}  // namespace

TrendFile readTrendFile(const std::filesystem::path& path, const LocalDate& today,
                        std::optional<int> logZoneMinutes) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || !std::filesystem::is_regular_file(path, error)) return refusal("no such file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refusal("cannot be read");
  // Only as much as the recording's first words: a huge file with no line end was read whole
  // into memory here before its size was looked at.
  std::string start(kSessionMagic.size(), '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<std::size_t>(in.gcount()));
  in.clear();
  in.seekg(0);
  if (start == kSessionMagic) {
    RecordedTrends read = readRecordedTrends(in, size);
    TrendFile file;
    file.trends = std::move(read.trends);
    file.epochOffsetMs = read.epochOffsetMs;
    file.firstMs = read.firstMs;
    file.lastMs = read.lastMs;
    file.about = read.sensor;
    file.damage = read.damage;
    file.leftOut = read.leftOut;
    file.error = read.error;
    return file;
  }
  if (size > kLargestDataLogBytes) return refusal("too large to be read as a data log");
  const std::optional<std::string> text = readWholeFile(path, kLargestDataLogBytes);
  if (!text) return refusal("cannot be read");
  return dataLogFile(*text, today, logZoneMinutes);
}

}  // namespace uhm
