// The service history's file opened for a run: History/service.sqlite in the program folder.
#pragma once

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/sqlite_service_history.h"

namespace uhm {

struct ServiceHistoryOpening {
  std::unique_ptr<SqliteServiceHistory> history;  // none: the run goes without history
  std::string notice;  // for the status list: why there is none, or what was set aside
};

ServiceHistoryOpening openServiceHistory(const Paths& paths, const Clock& clock);

// The history a run writes to: its writes queued for a thread of its own, so that another
// program's lock never holds up this one's; the opening's own history when a second connection
// cannot be made (said in the opening's notice). None when the opening has none.
std::unique_ptr<ServiceHistory> writtenOffTheProgramsThread(ServiceHistoryOpening& opening);

}  // namespace uhm
