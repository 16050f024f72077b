// Data logging to a text file at the chosen rate: a header block when a run starts, one record
// line per log tick, a footer when it stops. Every line goes to the operating system as it is
// written, so a crash loses at most the line being written.
#pragma once

#include "core/app.h"

namespace uhm {

// "Logging ON": opens the run's log file (runLogFileName) and writes the header. A file that
// cannot be opened is reported and logging does not start.
void startLogging(App& app);
// "Logging OFF", a change of file and shutdown: writes the footer and closes the file.
void stopLogging(App& app);
// Every display tick: counts the divider while logging and writes a record when it fires.
void logTick(App& app);
void writeLogRecord(App& app);
// The file a logging run writes: the run's own (--log FILE, log-file), or the settings
// file's, or when neither names one the day's file in LogData/.
std::string runLogFileName(const App& app);
// " Logging to FILE at 1 Hz": what a logging run writes.
std::string describeLogging(const std::string& file, const NavSettings& settings);
// The day's file in LogData/ for a date.
std::string dayLogFilePath(const App& app, const LocalDate& date);

}  // namespace uhm
