// Where the program's time goes, for the whole-program benchmark: the processor time of each
// timer's work and of the window repaints it causes, counted on the main thread (other
// processes on a busy machine do not inflate it). Off unless the environment asks for it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace uhm {

class WorkTiming {
 public:
  // On when UHM_WORK_TIMING is set; the report then goes to that file ("-": standard error).
  static WorkTiming fromEnvironment();

  bool enabled() const { return !reportPath_.empty(); }

  // Processor time of the calling thread, in nanoseconds.
  static std::int64_t threadCpuNanoseconds();

  void add(const std::string& what, std::int64_t nanoseconds);
  // "what count total_ms mean_ms" per kind of work, then the whole run's thread time.
  void report() const;

 private:
  struct Tally {
    std::int64_t count = 0;
    std::int64_t nanoseconds = 0;
  };
  std::string reportPath_;
  std::int64_t startNanoseconds_ = 0;
  std::map<std::string, Tally> tallies_;
};

// Times one piece of work into a WorkTiming (nothing when it is off).
class TimedWork {
 public:
  TimedWork(WorkTiming& timing, const char* what)
      : timing_(timing),
        what_(what),
        start_(timing.enabled() ? WorkTiming::threadCpuNanoseconds() : 0) {}
  ~TimedWork() {
    if (timing_.enabled()) timing_.add(what_, WorkTiming::threadCpuNanoseconds() - start_);
  }
  TimedWork(const TimedWork&) = delete;
  TimedWork& operator=(const TimedWork&) = delete;

 private:
  WorkTiming& timing_;
  const char* what_;
  std::int64_t start_;
};

}  // namespace uhm
