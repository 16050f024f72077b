#include "app/plot_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/trend_chart.h"
#include "core/trend_csv.h"
#include "link/trend_file.h"
#include "platform/file_dialog_filters.h"
#include "platform/files.h"
#include "platform/qt_chart.h"
#include "platform/system_clock.h"
#include "text/date_time.h"

namespace uhm {
namespace {

int fail(const std::string& reason) {
  std::fprintf(stderr, "uhmnav: %s\n", reason.c_str());
  return 1;
}

// "1 h 02 min 05 s", "12 min 00 s", "45 s".
std::string durationText(std::int64_t ms) {
  // Part seconds are dropped, not rounded: 3725999 ms gives 3725 s, then 1 h, 62 % 60 = 2 min and
  // 5 s.
  const std::int64_t seconds = ms / 1000;
  char text[64];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld h %02lld min %02lld s",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
  } else if (seconds >= 60) {
    std::snprintf(text, sizeof text, "%lld min %02lld s", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(seconds));
  }
  return text;
}

}  // namespace

int plotCommand(const std::string& inputPath, const std::string& outputPath,
                const PlotOptions& options) {
  const std::string extension = lowerExtension(outputPath);
  if (extension != ".png" && extension != ".pdf" && extension != ".csv") {
    return fail(outputPath + ": the plot is written as .png, .pdf or .csv");
  }
  std::error_code notTheSame;
  if (std::filesystem::equivalent(inputPath, outputPath, notTheSame)) {
    return fail(outputPath + ": is the file plotted; the plot is written to another");
  }
  const SystemClock clock;
  const TrendFile read = readTrendFile(inputPath, clock.date(), options.logZoneMinutes);
  if (read.trends == nullptr) return fail(inputPath + ": " + read.error);
  if (!read.zone.empty()) {
    std::fprintf(stderr, "uhmnav: %s: %s\n", inputPath.c_str(), read.zone.c_str());
  } else if (options.logZoneMinutes) {
    std::fprintf(stderr, "uhmnav: %s: a recording keeps its times in UTC: --log-zone not used\n",
                 inputPath.c_str());
  }
  if (!read.damage.empty()) {
    std::fprintf(stderr, "uhmnav: %s: plotted up to the damage: %s\n", inputPath.c_str(),
                 read.damage.c_str());
  }
  if (!read.leftOut.empty()) {
    std::fprintf(stderr, "uhmnav: %s: %s\n", inputPath.c_str(), read.leftOut.c_str());
  }

  // Both ends in, and never a span of nothing.
  const std::int64_t fromMs = read.firstMs;
  const std::int64_t toMs = std::max(read.lastMs + 1, read.firstMs + 1000);
  if (extension == ".csv") {
    if (!writeTrendCsvFile(outputPath, *read.trends, fromMs, toMs, read.epochOffsetMs)) {
      return fail(outputPath + ": cannot be written: " + std::strerror(errno));
    }
    return 0;
  }
  TrendChartView view;
  view.fromMs = fromMs;
  view.toMs = toMs;
  view.epochOffsetMs = read.epochOffsetMs;
  view.columns = 1000;
  view.wrapHeading = options.headingWrapped;
  ChartReport report;
  report.heading = {
      "uHMNav plot of " + std::filesystem::path(inputPath).filename().string() +
          (read.about.empty() ? "" : ", " + read.about),
      formatUtcTimestamp(fromMs + read.epochOffsetMs) + " to " +
          formatUtcTimestamp(read.lastMs + read.epochOffsetMs) + " (UTC), " +
          durationText(read.lastMs - read.firstMs),
  };
  if (!read.zone.empty()) report.heading.push_back("The log's " + read.zone);
  if (!read.damage.empty()) report.heading.push_back("Damaged: plotted up to " + read.damage);
  if (!read.leftOut.empty()) report.heading.push_back(read.leftOut);
  report.chart = trendChart(*read.trends, view);
  leaveOutEmptyStrips(report.chart);
  report.chart.timeZone = ChartTimeZone::Utc;  // as the heading says, whatever zone this is
  report.summary = trendSummary(*read.trends, fromMs, toMs);
  std::string reason;
  if (!writeChartReport(report, outputPath, reason)) return fail(reason);
  return 0;
}

}  // namespace uhm
