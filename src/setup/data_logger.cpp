#include "setup/data_logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "core/form_names.h"
#include "core/panel_lamps.h"
#include "core/status_list.h"
#include "display/picture_set.h"
#include "setup/log_format.h"
#include "setup/settings_record.h"
#include "setup/windows1252.h"

namespace uhm {
namespace {

void showLoggingLight(App& app, bool on) {
  setLamp(app, Lamp::Logging, on ? LampColour::Green : LampColour::Grey);
}

void closeLogFile(App& app) {
  if (app.logFile >= 0) ::close(app.logFile);
  app.logFile = -1;
  app.state.logFileOpen = 0;
  app.state.loggingActive = 0;
  showLoggingLight(app, false);
}

// Writes one line with CR LF. A file that was removed, or a write that fails (a full disk),
// ends the run with a status line instead of failing silently from then on.
bool writeLine(App& app, const std::string& line) {
  struct stat status {};
  const std::string bytes = line + "\r\n";
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(app.logFile, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool removed = ::fstat(app.logFile, &status) == 0 && status.st_nlink == 0;
  if (done == bytes.size() && !removed) return true;
  closeLogFile(app);
  addTimedStatusLine(app, " Log file write Failed! Logging stopped.");
  return false;
}

std::string openedOrClosedLine(App& app, const char* what) {
  const LocalDateTime now = app.clock.now();
  return std::string("uHM/uRT/uMK Log-file ") + what + " at " + formatTime(now.time) + " on " +
         formatLogDate(now.date);
}

}  // namespace

void startLogging(App& app) {
  NavState& s = app.state;
  if (s.logFileOpen == 1) {
    showLoggingLight(app, true);
    s.loggingActive = 1;
    return;
  }
  const LogHeader header = buildLogHeader(app.settings);
  s.logSeparatorText = header.separator;
  s.logRuleLine = header.ruleLine;
  s.logTitleLine = header.titleLine;

  const std::string name = logFileName(app.settings);
  const int flags =
      O_WRONLY | O_CREAT | O_CLOEXEC | (app.settings.logOverwrite == 1 ? O_TRUNC : O_APPEND);
  app.logFile = name.empty() ? -1 : ::open(name.c_str(), flags, 0644);
  if (app.logFile < 0) {
    showLoggingLight(app, false);
    addTimedStatusLine(app, " Log file open Failed!");
    app.kit.messageBox(kMainForm,
                       "{!}The log file " + name +
                           " could not be opened.||Logging has not "
                           "started. Choose another file or folder.",
                       "Log file open failed!", BoxButtons::Ok);
    return;
  }
  s.logFileOpen = 1;
  s.loggingActive = 1;
  showLoggingLight(app, true);
  // The stored name field with its padding, in the file's code page: 100 characters.
  std::string storedName = utf8ToWindows1252(name);
  storedName.resize(std::max(storedName.size(), app.settings.logFileName.size()), ' ');
  for (const std::string& line :
       {std::string(), s.logRuleLine, std::string(), openedOrClosedLine(app, "opened"),
        std::string(), "Writing to file " + storedName, std::string(), s.logTitleLine,
        s.logRuleLine}) {
    if (!writeLine(app, line)) return;
  }
}

void stopLogging(App& app) {
  NavState& s = app.state;
  if (s.logFileOpen != 1) {
    showLoggingLight(app, false);
    s.loggingActive = 0;
    return;
  }
  for (const std::string& line :
       {std::string(), s.logRuleLine, std::string(), openedOrClosedLine(app, "closed"),
        std::string(), s.logRuleLine}) {
    if (!writeLine(app, line)) return;
  }
  closeLogFile(app);
}

void logTick(App& app) {
  NavState& s = app.state;
  if (s.loggingActive != 1) return;
  // A count already past a divider that was just lowered writes at once instead of never.
  if (++s.logTickCount < s.logTickDivider) return;
  writeLogRecord(app);
  s.logTickCount = 0;
}

void writeLogRecord(App& app) {
  NavState& s = app.state;
  if (s.logFileOpen != 1) {
    showLoggingLight(app, false);
    s.loggingActive = 0;
    return;
  }
  LogValues values;
  values.when = app.clock.now();
  values.pitch = s.pitch;
  values.roll = s.roll;
  values.uhmHeading = s.uhmHeading;
  values.urtHeading = s.urtHeading;
  values.nsgHeading = s.nsgHeading;
  values.heave = s.heave;
  writeLine(app, buildLogRecord(app.settings, s.logSeparatorText, values));
}

}  // namespace uhm
