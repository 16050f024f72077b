#include "setup/data_logger.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/form_names.h"
#include "core/panel_lamps.h"
#include "core/picture_set.h"
#include "core/status_list.h"
#include "formats/setting_choices.h"
#include "formats/settings_record.h"
#include "setup/log_format.h"
#include "text/windows1252.h"

namespace uhm {
namespace {

void showLoggingLight(App& app, bool on) {
  setLamp(app.state, Lamp::Logging, on ? LampColour::Green : LampColour::Grey);
}

void closeLogFile(App& app) {
  app.logFile.close();
  app.state.logFileOpen = false;
  app.state.loggingActive = false;
  showLoggingLight(app, false);
}

// A file that was removed, or a write that fails (a full disk), ends the run with a status
// line instead of failing silently from then on.
bool writeLine(App& app, const std::string& line) {
  if (app.logFile.writeLine(line)) return true;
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
  if (s.logFileOpen) {
    showLoggingLight(app, true);
    s.loggingActive = true;
    return;
  }
  const LogHeader header = buildLogHeader(app.settings);
  s.logColumns = header.columns;
  s.logSeparatorText = header.separator;
  s.logRuleLine = header.ruleLine;
  s.logTitleLine = header.titleLine;

  // No file named: the day's, its day read with the one reading of the clock the name takes.
  const bool dayFile =
      app.run.settings.find(RunKey::LogFile) == nullptr && logFileName(app.settings).empty();
  const std::optional<LocalDate> day =
      dayFile ? std::optional<LocalDate>(app.clock.date()) : std::nullopt;
  const std::string name = day ? dayLogFilePath(app, *day) : runLogFileName(app);
  if (name.starts_with(app.paths.logFolder.string())) {
    std::error_code error;  // LogData/ is the program's own: made when first needed
    std::filesystem::create_directories(std::filesystem::path(name).parent_path(), error);
  }
  if (!app.logFile.open(name, isOn(app.settings.logOverwrite))) {
    showLoggingLight(app, false);
    addTimedStatusLine(app, " Log file open Failed!");
    // Without a window there is nothing to choose with: say what to change instead.
    const std::string what =
        app.run.headless ? "Give another with --log FILE or log-file in Configs/gateway.cfg."
                         : "Choose another file or folder.";
    app.kit.messageBox(kMainForm,
                       "{!}The log file " + name + " could not be opened (" +
                           app.logFile.openError() + ").||Logging has not started. " + what,
                       "Log file open failed!", BoxButtons::Ok);
    return;
  }
  s.logFileOpen = true;
  s.loggingActive = true;
  app.run.logDay = day;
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
  addTimedStatusLine(app, describeLogging(name, app.settings));
}

std::string describeLogging(const std::string& file, const NavSettings& settings) {
  return " Logging to " + file + " at " +
         std::string(choiceAt(kRateChoiceNames, settings.logRate, "?"));
}

std::string dayLogFilePath(const App& app, const LocalDate& date) {
  return (app.paths.logFolder / dayLogFileName(date, app.settings.logSeparator)).string();
}

std::string runLogFileName(const App& app) {
  if (const RunSetting* file = app.run.settings.find(RunKey::LogFile)) return file->value.text;
  const std::string named = logFileName(app.settings);
  if (!named.empty()) return named;
  return dayLogFilePath(app, app.clock.date());
}

void stopLogging(App& app) {
  NavState& s = app.state;
  if (!s.logFileOpen) {
    showLoggingLight(app, false);
    s.loggingActive = false;
    return;
  }
  for (const std::string& line :
       {std::string(), s.logRuleLine, std::string(), openedOrClosedLine(app, "closed"),
        std::string(), s.logRuleLine}) {
    // A failed write has already closed the file, so the close below is skipped.
    if (!writeLine(app, line)) return;
  }
  closeLogFile(app);
}

// With a divider of 5, four ticks just count and the fifth writes and starts again from 0. A
// divider of 1 or less writes at every tick.
void logTick(App& app) {
  NavState& s = app.state;
  if (!s.loggingActive) return;
  // A count already past a divider that was just lowered writes at once instead of never.
  if (++s.logTickCount < s.logTickDivider) return;
  writeLogRecord(app);
  s.logTickCount = 0;
}

void writeLogRecord(App& app) {
  NavState& s = app.state;
  if (!s.logFileOpen) {
    showLoggingLight(app, false);
    s.loggingActive = false;
    return;
  }
  LogValues values;
  values.when = app.clock.now();
  // A gateway logging into the day's file goes on in the next day's after midnight, each run
  // of a file closed with its footer.
  const std::optional<LocalDate>& day = app.run.logDay;
  if (day && (day->day != values.when.date.day || day->month != values.when.date.month ||
              day->year != values.when.date.year)) {
    stopLogging(app);
    startLogging(app);
    if (!s.logFileOpen) return;
  }
  values.pitch = s.pitch;
  values.roll = s.roll;
  values.uhmHeading = s.uhmHeading;
  values.urtHeading = s.urtHeading;
  values.nsgHeading = s.nsgHeading;
  values.heave = s.heave;
  writeLine(app, buildLogRecord(s.logColumns, app.settings.heaveUnit, s.logSeparatorText, values));
}

}  // namespace uhm
