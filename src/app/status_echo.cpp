/*
 * Returns at once without an echo stream or new lines; otherwise prints the new ones and flushes
 * once, so they appear promptly even through a pipe.
 */
#include "app/status_echo.h"

namespace uhm {

void echoNewStatusLines(App& app) {
  if (app.statusEcho == nullptr || app.statusLinesEchoed == app.statusLog.written()) return;
  app.statusLog.readSince(app.statusLinesEchoed, [&](const StatusLine& line) {
    const std::string shown = line.shown();
    std::fprintf(app.statusEcho, "%s\n", shown.c_str());
  });
  std::fflush(app.statusEcho);
}

}  // namespace uhm
