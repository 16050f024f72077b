// The program's context: the two records that live for the whole run and the platform they run
// on. Every routine takes it first; tests build one over fakes.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/form_entry.h"
#include "core/nav_state.h"
#include "core/picture_set.h"
#include "core/status_log.h"
#include "core/trend_history.h"
#include "core/view_memory.h"
#include "deviation/deviation_card.h"
#include "formats/calibration_preferences.h"
#include "formats/nav_settings.h"
#include "formats/run_settings.h"
#include "formats/signalk_config.h"
#include "formats/telemetry_config.h"
#include "platform/clock.h"
#include "platform/kit.h"
#include "platform/log_file.h"
#include "platform/paths.h"
#include "platform/port_probe.h"
#include "platform/serial_devices.h"
#include "platform/serial_ports.h"
#include "platform/service_history.h"
#include "platform/session_recorder.h"
#include "platform/signalk_network.h"
#include "platform/telegram_network.h"
#include "platform/telemetry_publisher.h"
#include "protocol/signalk_deltas.h"

namespace uhm {

class SensorSearch;

// What the Signal K output has sent, and when it sends next (the clock's monotonic ms).
struct SignalKProgress {
  std::int64_t nextAttitudeMs = 0;
  std::int64_t nextSlowMs = 0;
  std::int64_t nextMetaMs = 0;
  std::int64_t nextStandingMs = 0;  // the alarms that stand, told again
  SignalKPaths givenAttitude = 0;   // paths that carry a value at the server, to take back
  SignalKPaths givenSlow = 0;
  std::array<SignalKAlarmState, 5> alarmsSent{};  // as the readers last heard them
  bool flowing = false;                           // the link flowed at the last tick
  std::string source;                             // the $source the readers know; empty: none yet
  DataSource device = DataSource::None;  // the device seen at the last tick, and since when
  std::int64_t deviceSinceMs = 0;
};

// What the service history has been told this run: the link session under way (written at its
// start, again every few minutes and when it ends), the device's parameters last written, and
// whether a failed write was said.
struct ServiceHistoryProgress {
  bool sessionOpen = false;
  std::string sessionKey;  // the session's own, in its details: the row brought up to date
  std::int64_t sessionFirstFrameUtcMs = 0;
  std::int64_t sessionLastFrameUtcMs = 0;
  std::int32_t sessionGoodAtStart = 0;  // the port's counts when the session began
  std::int32_t sessionBadAtStart = 0;
  std::int32_t sessionLosses = 0;
  bool sessionFlowing = false;                  // the link flowed at the last look
  DataSource sessionDevice = DataSource::None;  // and its serial number, -1: none named
  std::int32_t sessionSerial = -1;
  std::int64_t sessionWrittenMs = 0;  // monotonic: when the session was last written
  // Silences too short to lose the link (a second in every two): counted as gaps against the
  // usual time between frames.
  std::int32_t sessionGaps = 0;
  std::int64_t sessionLastArrivalMs = 0;  // monotonic; 0: none since the link last flowed
  std::int64_t sessionUsualIntervalMs = 0;
  // The device's parameters as last written (JSON), and ones read since that wait to settle:
  // the data pages come one at a time, so a set is written once it has held for a while.
  std::string parametersWritten;
  std::string parametersSeen;
  std::int64_t parametersSeenSinceMs = 0;
  // The bias measurement's status at the last look (-1: not reported): its end is written
  // with what it measured.
  std::int32_t biasMeasurementStatus = -1;
  // The EEPROM system record as last written: the same record asked for again is not news.
  std::vector<std::uint8_t> eepromSystemWritten;
  bool writeFailureSaid = false;
};

// How this run was asked to go, by the command line and Configs/gateway.cfg.
struct RunOptions {
  bool headless = false;  // no window: what is off is said at the start
  // --print-config: the files are read and none is written (no example, no defaults saved).
  bool onlyLooking = false;
  // Telegram destinations were given on the command line: the network output starts with
  // the program, whatever Auto Start says.
  bool networkOnCommandLine = false;
  // The keys given as text, the command line's over the file's; applied over the settings.
  RunSettings settings;
  // The settings file's record as loaded (or last saved): what a save keeps in the fields the
  // keys stand over, so they never reach the file.
  NavSettings stored;
  bool settingsApplied = false;  // the keys are over the record (once the file is loaded)
  // The day whose file in LogData/ is written when no file is named: at midnight the next
  // day's begins. Nothing while another file is written.
  std::optional<LocalDate> logDay;
  int configProblems = 0;  // lines of the text files that could not be used
};

struct App {
  App(Kit& kitIn, SerialPorts& portsIn, Clock& clockIn, Paths pathsIn)
      : statusLog(clockIn), kit(kitIn), ports(portsIn), clock(clockIn), paths(std::move(pathsIn)) {}

  NavState state;
  NavSettings settings;
  RunOptions run;
  ViewMemory views;  // what the views last drew; only they touch it
  StatusLog statusLog;
  // The last hour of the sensor's values, for the plots.
  TrendHistory trends;
  // A headless run's standard output, where the status log's lines go (none with a window).
  std::FILE* statusEcho = nullptr;
  std::uint64_t statusLinesEchoed = 0;
  // The heading calibration's own preferences (its file is read when its form opens).
  CalibrationPreferences calibrationPreferences;
  Kit& kit;
  SerialPorts& ports;
  Clock& clock;
  Paths paths;
  PictureSet pictures;
  std::string pictureLibraryFile = "gaugepix";  // opened from paths.binaryFolder
  // A device to use as the sensor port for this run only, whatever the settings and the port
  // map say (the demo's simulated sensor); empty for none.
  std::string sensorDeviceOverride;
  // Likewise the heading calibration's reference input, which otherwise takes the output port
  // (the demo's simulated reference gyro); empty for none.
  std::string referenceDeviceOverride;
  LogFile logFile;
  // --record FILE: the sensor port's bytes go there for this run; empty for none.
  std::string recordPath;
  // --palette: the display palette for this run, over Configs/display.cfg.
  std::optional<DisplayPalette> paletteOverride;
  // --log: logging starts with the program, as if Start Logging had been pressed (a gateway
  // without a window has no button to press).
  bool logAtStartup = false;
  SessionRecorder recorder;
  // The telegrams' network side (none: serial output only) and where it sends them.
  TelegramNetwork* network = nullptr;
  NetworkConfig networkConfig;
  // The fleet telemetry (none: not published here), its configuration, the events it has
  // numbered and when the next state is due (the clock's monotonic milliseconds).
  TelemetryPublisher* telemetry = nullptr;
  TelemetryConfig telemetryConfig;
  TelemetryOverrides telemetryOverrides;  // the command line's, over Configs/mqtt.cfg
  std::uint64_t telemetryEventsMade = 0;
  std::uint64_t telemetryLinesRead = 0;  // of the status log
  std::int64_t telemetryNextStateMs = 0;
  // The Signal K output (none: not sent here), its configuration, the command line's targets
  // (which replace the file's for the run) and what it has sent.
  SignalKNetwork* signalK = nullptr;
  SignalKConfig signalKConfig;
  NetworkConfig signalKTargets;
  SignalKProgress signalKProgress;
  // The service history (none: not kept in this run), why it is missing or what was set aside
  // when it opened (said once at the start), and what it has been told.
  ServiceHistory* history = nullptr;
  std::string historyNotice;
  ServiceHistoryProgress historyProgress;
  // Installed by the program's start (its kit client): the forms it can show, and its orderly
  // end, which the main window's "Exit" asks for.
  FormRegistry forms;
  void (*exitProgram)(App&) = nullptr;
  // The serial devices the system has, and a probe to listen on one without taking it: for
  // finding the sensor (nullptr: none here).
  ListSerialDevices listSerialDevices = nullptr;
  PortProbe* portProbe = nullptr;
  // The search the Serial Ports form runs while it is open; none when it is not searching.
  // Made and ended by the form, which knows its type (link/sensor_search.h).
  std::unique_ptr<SensorSearch, void (*)(SensorSearch*)> sensorSearch{nullptr, nullptr};
  // Writes a deviation card as a document (the platform's PDF writer); nullptr: none here.
  bool (*writeDeviationCard)(const DeviationCard& card, const std::string& path,
                             std::string& error) = nullptr;
};

}  // namespace uhm
