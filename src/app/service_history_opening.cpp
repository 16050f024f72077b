#include "app/service_history_opening.h"

#include <cstdio>

#include "platform/queued_service_history.h"

namespace uhm {

ServiceHistoryOpening openServiceHistory(const Paths& paths, const Clock& clock) {
  const LocalDate date = clock.date();
  char today[16];
  std::snprintf(today, sizeof today, "%04d-%02d-%02d", date.year, date.month, date.day);
  const std::filesystem::path file = paths.serviceHistoryFile();
  SqliteServiceHistory::Opening opened = SqliteServiceHistory::open(file, today);
  ServiceHistoryOpening opening{std::move(opened.history), {}};
  if (!opening.history) {
    opening.notice = "Service history off for this run: " + file.string() + ": " + opened.problem;
  } else if (!opened.setAside.empty()) {
    opening.notice = "Service history was damaged: kept as " + opened.setAside +
                     ", a new one started with the " + std::to_string(opened.carriedOver) +
                     (opened.carriedOver == 1 ? " event" : " events") + " that could be read";
  }
  return opening;
}

std::unique_ptr<ServiceHistory> writtenOffTheProgramsThread(ServiceHistoryOpening& opening) {
  if (!opening.history) return nullptr;
  std::string error;
  std::unique_ptr<SqliteServiceHistory> writer = opening.history->anotherConnection(error);
  if (!writer) {
    // Said after what the opening said (a damaged file set aside), not instead of it.
    opening.notice += (opening.notice.empty() ? "" : "; ") +
                      std::string("Service history written on the program's thread: ") + error;
    return std::move(opening.history);
  }
  return std::make_unique<QueuedServiceHistory>(std::move(opening.history), std::move(writer));
}

}  // namespace uhm
