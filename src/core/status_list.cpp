#include "core/status_list.h"

#include "core/form_names.h"

namespace uhm {

void addStatusLine(App& app, std::string_view text) {
  // The debug trace keeps a copy, so a run without a screen can be followed.
  app.kit.trace(std::string("status: ").append(text));
  app.kit.addListLine(kMainForm, kStatusListControl, text);
  const int excess = app.kit.listLineCount(kMainForm, kStatusListControl) - kStatusListLimit;
  if (excess > 0) app.kit.dropOldestListLines(kMainForm, kStatusListControl, excess);
  app.kit.scrollListToEnd(kMainForm, kStatusListControl);
}

void addTimedStatusLine(App& app, std::string_view text) {
  std::string line = timeText(app.clock);
  line += text;
  addStatusLine(app, line);
}

void addTimedStatusEvent(App& app, StatusEvent event, std::string_view text) {
  addTimedStatusLine(app, text);
  if (app.statusEvent != nullptr) app.statusEvent(app, event, text);
}

void reportFileProblems(App& app, std::string_view fileName,
                        const std::vector<std::string>& problems) {
  for (const std::string& problem : problems)
    addTimedStatusLine(app, " " + std::string(fileName) + " " + problem);
}

void scrollStatusListToEnd(App& app) {
  app.kit.scrollListToEnd(kMainForm, kStatusListControl);
}

std::string timeText(const Clock& clock) {
  return formatTime(clock.timeOfDay());
}

}  // namespace uhm
