/*
 * Tries the candidate serial ports one after another and prints what each gave as soon as it is
 * known. Problems in the port map are printed first but do not stop the search.
 */
#include "app/find_sensor_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "link/sensor_search.h"
#include "platform/port_names.h"
#include "platform/posix_port_probe.h"
#include "platform/qt_network_probe.h"
#include "platform/qt_serial_devices.h"
#include "platform/system_clock.h"

namespace uhm {

int findSensorCommand(const Paths& paths) {
  for (const std::string& problem : portMapFileProblems(paths.settingsFolder))
    std::printf("%s\n", problem.c_str());
  const std::vector<SearchCandidate> candidates =
      searchCandidates(paths.settingsFolder, listSerialDevices());
  if (candidates.empty()) {
    std::printf("No serial ports to try: the port map %s names none and the system lists none.\n",
                (paths.settingsFolder / kPortMapFile).string().c_str());
    return 1;
  }

  PosixPortProbe localProbe;
  SystemClock clock;
  // The probe's clock function refers to the local clock, which is declared earlier and so
  // outlives it.
  NetworkAwareProbe probe(localProbe, [&clock] { return clock.monotonicMilliseconds(); });
  SensorSearch search(probe, clock, candidates);
  std::size_t printed = 0;
  bool found = false;
  const auto printNew = [&] {
    // The printed count marks where to resume: with 2 printed and 3 findings, only the third is
    // shown.
    for (; printed < search.findings().size(); ++printed) {
      const SearchFinding& finding = search.findings()[printed];
      found = found || finding.outcome == SearchOutcome::Found;
      std::printf("%s\n", describeFinding(finding).c_str());
      std::fflush(stdout);
    }
  };
  while (search.step())
    printNew();
  // The loop skips printing when step() returns false, so findings added by that last step are
  // printed here.
  printNew();
  return found ? 0 : 1;
}

}  // namespace uhm
