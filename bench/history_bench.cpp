// The service history's cost: one calibration's record (its 360-entry table and figures,
// about 3 kB of JSON) written to a real SQLite file in one transaction, with the log synced as
// it is in use.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/sqlite_service_history.h"

namespace {

using namespace uhm;

// A table of 360 corrections as a calibration's record carries it.
std::string calibrationDetails() {
  std::string details = R"({"coefficients":{"A":0.41,"B":-3.12,"C":0.83,"D":0.29,"E":-1.47},)"
                        R"("residual":0.18,"verdict":"good","table":[)";
  for (int k = 0; k < 360; ++k)
    details += (k == 0 ? "" : ",") + std::to_string(-3.12 + 0.01 * (k % 97));
  return details + "]}";
}

void BM_RecordACalibration(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("uhm-history-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  SqliteServiceHistory::Opening opening =
      SqliteServiceHistory::open(folder / "History" / "service.sqlite", "2026-12-18");
  if (!opening.history) {
    state.SkipWithError(opening.problem.c_str());
    return;
  }
  const HistoryEvent event{1'797'338'096'789, "calibration", "Calibration: good, residual 0.18",
                           calibrationDetails()};
  state.counters["bytes"] = static_cast<double>(event.details.size());
  for (auto _ : state) {
    std::string error;
    if (!opening.history->record({"uHM", "1234", "COM1"}, event, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  opening.history.reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordACalibration)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
