#include "output/telemetry_output.h"

#include <filesystem>
#include <system_error>

#include "core/config_files.h"
#include "core/status_list.h"
#include "link/alarm_rules.h"
#include "output/rate_schedule.h"
#include "platform/files.h"
#include "platform/host_name.h"

namespace uhm {
namespace {

constexpr const char* kTelemetryFileName = "mqtt.cfg";

void say(App& app, const std::string& text) {
  addTimedStatusLine(app, " MQTT: " + text);
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a link state is added. Never opened, failed to open and closed all read as "closed" to the
// receiver.
std::string_view linkName(LinkState link) {
  switch (link) {
    case LinkState::Waiting:
      return "waiting";
    case LinkState::Flowing:
      return "flowing";
    case LinkState::Lost:
      return "lost";
    case LinkState::NeverOpened:
    case LinkState::OpenFailed:
    case LinkState::Closed:
      break;
  }
  return "closed";
}

// Note shares the "calibration" fallback but never gets that name in a message, because
// publishNewEvents drops notes before it asks for one.
std::string_view eventKindName(StatusKind kind) {
  switch (kind) {
    case StatusKind::Alarm:
      return "alarm";
    case StatusKind::AlarmsAccepted:
      return "alarmsAccepted";
    case StatusKind::LinkLost:
      return "linkLost";
    case StatusKind::LinkRecovered:
      return "linkRecovered";
    case StatusKind::CalibrationVerdict:
    case StatusKind::Note:
      break;
  }
  return "calibration";
}

// The status lines that are news beyond this screen, each an event, in the order written.
void publishNewEvents(App& app) {
  app.statusLog.readSince(app.telemetryLinesRead, [&](const StatusLine& line) {
    if (line.kind == StatusKind::Note) return;
    std::string_view text = line.text;
    // Status lines may start with a space, as those from say do. One is taken off, so " MQTT: x"
    // goes out as "MQTT: x"; a second space would stay.
    if (text.starts_with(' ')) text.remove_prefix(1);
    TelemetryEvent message;
    message.utcMilliseconds = line.utcMilliseconds;
    // Counted after the notes are dropped, so a skipped line leaves no gap in the numbers.
    // Starting the telemetry does not reset the count.
    message.sequence = ++app.telemetryEventsMade;
    message.kind = eventKindName(line.kind);
    message.text = text;
    app.telemetry->publishEvent(eventMessage(message));
  });
}

// The list holds views and not copies, so the text behind each alarm's name has to outlive the
// returned list.
std::vector<std::string_view> activeAlarms(const NavState& s) {
  std::vector<std::string_view> names;
  for (const NamedAlarm& alarm : namedAlarms(s)) {
    if (alarm.state != AlarmState::None) names.push_back(alarm.name);
  }
  return names;
}

// The first line of the password file, without its line end. Nothing, with the reason, when
// it cannot be read.
std::optional<std::string> readPassword(const std::string& path, std::string& error) {
  const UserFile file = readRegularFile(path, kSmallFileLimit);
  if (!file.text) {
    error = "the password file " + path + " cannot be read" +
            (file.unreadable.empty() ? std::string() : " (" + file.unreadable + ")");
    return std::nullopt;
  }
  const std::optional<std::string>& text = file.text;
  std::string password = text->substr(0, text->find_first_of("\r\n"));
  return password;
}

// Tests just the read bits of group and others: 0640 gives true, 0600 and 0620 give false. When
// the permissions cannot be had the answer is false, so the caller gives no warning.
bool readableByOthers(const std::string& path) {
  std::error_code error;
  const std::filesystem::perms permissions = std::filesystem::status(path, error).permissions();
  if (error) return false;
  using std::filesystem::perms;
  return (permissions & (perms::group_read | perms::others_read)) != perms::none;
}

}  // namespace

void loadTelemetryConfig(App& app) {
  const UserFile user = readConfigFile(app, kTelemetryFileName, telemetryFileTemplate());
  // It names the broker, the user and where the password is: for this user's eyes only.
  if (user.missing && !app.run.onlyLooking) {
    std::error_code error;
    std::filesystem::permissions(
        app.paths.settingsFolder / kTelemetryFileName,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
  }
  if (!user.unreadable.empty()) {
    addTimedStatusLine(app, std::string(" Configs/") + kTelemetryFileName + ": " + user.unreadable +
                                "; telemetry off");
  }
  if (user.text) {
    const TelemetryFile file = parseTelemetryFile(*user.text);
    reportFileProblems(app, kTelemetryFileName, file.errors);
    app.telemetryConfig = file.config;
  }
  applyOverrides(app.telemetryConfig, app.telemetryOverrides);
}

bool startTelemetry(App& app) {
  const TelemetryConfig& config = app.telemetryConfig;
  if (app.telemetry == nullptr || !config.enabled()) return false;
  // A second call while running succeeds without touching the session, the event mark or the
  // state's due time.
  if (app.telemetry->running()) return true;

  TelemetrySession session;
  session.host = config.host;
  session.port = config.brokerPort();
  // The same name goes into the client id and the topics, so both follow a change of the
  // configured name or the host name.
  const std::string name =
      config.name.empty() ? installationNameFromHost(localHostName()) : config.name;
  // The broker keeps one session per client id: two machines cloned with the same host name
  // would take each other's and fire each other's last will.
  const std::string tag = machineTag();
  session.clientId = "uhmnav-" + name + (tag.empty() ? "" : "-" + tag);
  session.user = config.user;
  session.tls = config.tls;
  session.caFile = config.caFile;
  session.keepAliveSeconds = config.keepAliveSeconds;
  session.topics = telemetryTopics(name);
  // A password file without a user is never opened, and the start goes on without credentials.
  // With a user, an unreadable file ends the start. The two warnings further down do not hold up
  // the connection.
  if (!config.passwordFile.empty() && config.user.empty()) {
    say(app, "a password goes with a user: add user = NAME to " + std::string(kTelemetryFileName) +
                 "; connecting without either");
  } else if (!config.passwordFile.empty()) {
    std::string error;
    const std::optional<std::string> password = readPassword(config.passwordFile, error);
    if (!password) {
      say(app, error + "; not started");
      return false;
    }
    session.password = *password;
    if (readableByOthers(config.passwordFile)) {
      say(app, "the password file " + config.passwordFile + " can be read by others: chmod 600 it");
    }
    if (!config.tls) say(app, "password sent in clear: enable TLS");
  }

  std::string error;
  if (!app.telemetry->start(session, error)) {
    say(app, error + "; not started");
    return false;
  }
  // Due from this moment, so the first state does not wait out a whole interval.
  app.telemetryNextStateMs = app.clock.monotonicMilliseconds();
  app.telemetryLinesRead = app.statusLog.written();  // events from now on
  const int rate = config.statesPerSecond;
  say(app, "publishing to " + brokerText(config.host, config.brokerPort()) +
               (config.tls ? " with TLS" : "") +
               (config.user.empty() ? "" : " as user " + config.user) + " under uhmnav/" + name +
               "/, " + std::to_string(rate) + (rate == 1 ? " state" : " states") + " a second");
  return true;
}

void stopTelemetry(App& app) {
  if (app.telemetry == nullptr || !app.telemetry->running()) return;
  // Drained before the stop, while the publisher can still take events. The news is fetched after
  // it, so that what the stop itself reports still reaches the status list.
  publishNewEvents(app);
  app.telemetry->stop();
  for (const std::string& news : app.telemetry->takeNews())
    say(app, news);
}

void telemetryTick(App& app) {
  if (app.telemetry == nullptr || !app.telemetry->running()) {
    app.telemetryLinesRead = app.statusLog.written();  // no news to anyone
    return;
  }
  // Events and connection news go out on every tick; the rate test below holds back only the
  // state.
  publishNewEvents(app);
  for (const std::string& news : app.telemetry->takeNews())
    say(app, news);
  if (!dueAtRate(app.clock.monotonicMilliseconds(), app.telemetryNextStateMs,
                 app.telemetryConfig.statesPerSecond)) {
    return;
  }
  app.telemetry->publishState(stateMessage(telemetryStateOf(app)));
}

TelemetryState telemetryStateOf(const App& app) {
  const NavState& s = app.state;
  TelemetryState state;
  state.utcMilliseconds = app.clock.utcMilliseconds();
  state.source = dataSourceName(s.dataSource);
  state.link = linkName(s.linkState);
  // Filled in before the link test, so a state sent while the link is lost still carries the
  // active alarms, without any values.
  state.alarms = activeAlarms(s);
  // Stale values are not news: while frames do not flow there is nothing to tell.
  if (s.linkState != LinkState::Flowing) return state;
  state.headingState = headingStateName(s.headingState);
  // The heading is left unset rather than sent as 0, which would read as due north; the heading
  // state goes out either way.
  if (s.headingState != HeadingState::None) state.heading = s.heading;
  if ((s.givenValues & GivenAttitude) != 0) {
    state.pitch = s.pitch;
    state.roll = s.roll;
  }
  if ((s.givenValues & GivenHeave) != 0) state.heave = s.heave;
  if ((s.givenValues & GivenTemperature) != 0) state.temperature = s.temperature;
  return state;
}

}  // namespace uhm
