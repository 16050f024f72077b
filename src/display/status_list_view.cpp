/*
 * Copies the log's unread lines to the trace and the list control, and leaves the list alone when
 * nothing new was written.
 */
#include "display/status_list_view.h"

#include "core/form_names.h"
#include "display/main_window_controls.h"

namespace uhm {

void drawNewStatusLines(App& app) {
  if (app.views.panel.statusLines == app.statusLog.written()) return;
  Kit& kit = app.kit;
  app.statusLog.readSince(app.views.panel.statusLines, [&](const StatusLine& line) {
    const std::string shown = line.shown();
    kit.trace("status: " + shown);
    kit.addListLine(kMainForm, StatusList, shown);
  });
  // Trimming after the additions lets one call drop the whole excess.
  const int excess = kit.listLineCount(kMainForm, StatusList) - static_cast<int>(kStatusLogLimit);
  if (excess > 0) kit.dropOldestListLines(kMainForm, StatusList, excess);
  kit.scrollListToEnd(kMainForm, StatusList);
}

}  // namespace uhm
