#include "link/recording.h"

#include <cstdio>

#include "core/status_list.h"
#include "link/serial_link.h"
#include "text/date_time.h"

namespace uhm {
namespace {

void reportStopped(App& app) {
  SessionRecorder& recorder = app.recorder;
  addTimedStatusLine(app, " Recording stopped: " + recorder.path() + ": " + recorder.error());
}

}  // namespace

void startRecording(App& app) {
  if (app.recordPath.empty()) return;
  SessionHeader header;
  header.set("program", "uhmnav " + app.state.versionText);
  header.set("port", sensorDeviceName(app));
  header.set("baud", std::to_string(sensorBaudRate(app.settings.sensorBaud)));
  header.set("line", "8N1");
  // To the millisecond: records are timed from the start, and a plot lines them up with other
  // clocks (a reference gyro's, a survey log's) by it.
  header.set("start-utc", formatUtcTimestamp(app.clock.utcMilliseconds()));
  if (app.recorder.start(app.recordPath, header)) {
    addTimedStatusLine(app, " Recording the sensor port to " + app.recordPath);
  } else {
    addTimedStatusLine(
        app, " Recording could not start: " + app.recordPath + ": " + app.recorder.error());
  }
}

void flushRecording(App& app) {
  if (app.recorder.active() && !app.recorder.flush()) reportStopped(app);
}

void recordDataSource(App& app) {
  const std::string name(dataSourceName(app.state.dataSource));
  // A source without a name leaves no note.
  if (!app.recorder.active() || name.empty()) return;
  if (!app.recorder.note(kDataSourceNote, name)) reportStopped(app);
}

void stopRecording(App& app) {
  if (!app.recorder.active()) return;
  flushRecording(app);
  // The flush may have failed and already reported the stop; checking again avoids a second,
  // contradictory line.
  if (!app.recorder.active()) return;
  app.recorder.stop();
  char bytes[32];
  std::snprintf(bytes, sizeof bytes, "%llu",
                static_cast<unsigned long long>(app.recorder.bytesRecorded()));
  addTimedStatusLine(app,
                     " Recording stopped: " + std::string(bytes) + " bytes in " + app.recordPath);
}

}  // namespace uhm
