/*
 * Adds up thread processor time per kind of work and prints the totals on request. The report path
 * from the environment doubles as the on switch: while it is empty, report() returns at once. The
 * clock belongs to the calling thread, so fromEnvironment() and report() must run on the same one.
 */
#include "platform/work_timing.h"

#include <cstdlib>
#include <ctime>

namespace uhm {

WorkTiming WorkTiming::fromEnvironment() {
  WorkTiming timing;
  if (const char* path = std::getenv("UHM_WORK_TIMING"); path != nullptr && *path != '\0') {
    timing.reportPath_ = path;
    timing.startNanoseconds_ = threadCpuNanoseconds();
  }
  return timing;
}

std::int64_t WorkTiming::threadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void WorkTiming::add(const std::string& what, std::int64_t nanoseconds) {
  Tally& tally = tallies_[what];
  ++tally.count;
  tally.nanoseconds += nanoseconds;
}

void WorkTiming::report() const {
  if (!enabled()) return;
  std::FILE* out = reportPath_ == "-" ? stderr : std::fopen(reportPath_.c_str(), "w");
  if (out == nullptr) {
    std::fprintf(stderr, "cannot write the timing report to %s\n", reportPath_.c_str());
    return;
  }
  for (const auto& [what, tally] : tallies_) {
    // 3 calls totalling 6,000,000 ns print as "3 6.000 2.0000". The count is at least 1, since
    // only add() creates a tally.
    std::fprintf(out, "%s %lld %.3f %.4f\n", what.c_str(), static_cast<long long>(tally.count),
                 static_cast<double>(tally.nanoseconds) / 1e6,
                 static_cast<double>(tally.nanoseconds) / 1e6 / static_cast<double>(tally.count));
  }
  std::fprintf(out, "main-thread %.3f\n",
               static_cast<double>(threadCpuNanoseconds() - startNanoseconds_) / 1e6);
  if (out != stderr) std::fclose(out);
}

}  // namespace uhm
