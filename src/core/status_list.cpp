#include "core/status_list.h"

namespace uhm {
namespace {

void appendLine(App& app, StatusKind kind, std::string time, std::string_view text) {
  app.statusLog.append(kind, app.clock.utcMilliseconds(), std::move(time), std::string(text));
}

}  // namespace

void addStatusLine(App& app, std::string_view text) {
  appendLine(app, StatusKind::Note, {}, text);
}

void addTimedStatusLine(App& app, std::string_view text) {
  addTimedStatusEvent(app, StatusKind::Note, text);
}

void addTimedStatusEvent(App& app, StatusKind kind, std::string_view text) {
  appendLine(app, kind, timeText(app.clock), text);
}

void reportFileProblems(App& app, std::string_view fileName,
                        const std::vector<std::string>& problems) {
  for (const std::string& problem : problems)
    addTimedStatusLine(app, " " + std::string(fileName) + " " + problem);
}

std::string timeText(const Clock& clock) {
  return formatTime(clock.timeOfDay());
}

}  // namespace uhm
