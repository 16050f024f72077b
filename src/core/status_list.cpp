#include "core/status_list.h"

#include "text/date_time.h"

namespace uhm {

void addStatusLine(App& app, std::string_view text) {
  app.statusLog.add(text);
}

void addTimedStatusLine(App& app, std::string_view text) {
  app.statusLog.addTimed(text);
}

void addTimedStatusEvent(App& app, StatusKind kind, std::string_view text) {
  app.statusLog.addTimed(text, kind);
}

void reportFileProblems(App& app, std::string_view fileName,
                        const std::vector<std::string>& problems) {
  for (const std::string& problem : problems)
    app.statusLog.addTimed(" " + std::string(fileName) + " " + problem);
  app.run.configProblems += static_cast<int>(problems.size());
}

std::string timeText(const Clock& clock) {
  return formatTime(clock.timeOfDay());
}

}  // namespace uhm
