/*
 * Opens the service history under today's date and turns the outcome into a notice: no history
 * gives the reason, a damaged file set aside gives its kept name, and a plain opening leaves the
 * notice empty.
 */
#include "app/service_history_opening.h"

#include <cstdio>

namespace uhm {

ServiceHistoryOpening openServiceHistory(const Paths& paths, const Clock& clock) {
  const LocalDate date = clock.date();
  char today[16];
  std::snprintf(today, sizeof today, "%04d-%02d-%02d", date.year, date.month, date.day);
  const std::filesystem::path file = paths.historyFolder / "service.sqlite";
  SqliteServiceHistory::Opening opened = SqliteServiceHistory::open(file, today);
  // Only the history pointer is moved out, so the problem and setAside texts can still be read
  // below.
  ServiceHistoryOpening opening{std::move(opened.history), {}};
  if (!opening.history) {
    opening.notice = "Service history off for this run: " + file.string() + ": " + opened.problem;
  } else if (!opened.setAside.empty()) {
    opening.notice =
        "Service history was damaged: kept as " + opened.setAside + ", a new one started";
  }
  return opening;
}

}  // namespace uhm
