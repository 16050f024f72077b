#include "output/signalk_output.h"

#include <optional>
#include <vector>

#include "core/config_files.h"
#include "core/device_identity.h"
#include "core/status_list.h"
#include "link/alarm_rules.h"
#include "output/rate_schedule.h"
#include "platform/files.h"

namespace uhm {
namespace {

constexpr const char* kSignalKFileName = "signalk.cfg";
// What stands is told again now and then: a server restarted behind UDP starts empty and
// cannot say it is new (over TCP it is greeted as a new reader). The paths' meta, and every
// alarm that is not normal.
constexpr std::int64_t kMetaRepeatMs = 30 * 1000;
constexpr std::int64_t kStandingAlarmRepeatMs = 10 * 1000;
// How long a device may take to name its serial number before its source goes without one:
// its identity page comes within a second at the slowest usual rates.
constexpr std::int64_t kSerialNumberWaitMs = 2000;

void say(App& app, const std::string& text) {
  addTimedStatusLine(app, " Signal K: " + text);
}

std::string sourceOf(const NavState& s) {
  return signalKSource(dataSourceName(s.dataSource), deviceSerialNumber(s));
}

SignalKReference referenceOf(HeadingState state) {
  switch (state) {
    case HeadingState::Magnetic:
    case HeadingState::SlavedGyro:  // follows the magnetic heading
      return SignalKReference::Magnetic;
    case HeadingState::Nsg:
      return SignalKReference::True;
    case HeadingState::FreeGyro:
    case HeadingState::Relative:
      return SignalKReference::Unreferenced;
    case HeadingState::None:
      break;
  }
  return SignalKReference::None;
}

SignalKAlarmState notificationStateOf(AlarmState state) {
  switch (state) {
    case AlarmState::New:
      return SignalKAlarmState::Raised;
    case AlarmState::Accepted:
      return SignalKAlarmState::Accepted;
    case AlarmState::None:
      break;
  }
  return SignalKAlarmState::Normal;
}

// Which alarms a notification delta carries: every one (a greeting, a taking back), those
// whose state differs from what the readers heard, or those that stand as they heard them
// (raised or accepted, told again for a server that may have restarted behind UDP).
enum class AlarmsTold { All, Changed, Standing };

std::vector<SignalKNotification> notifications(const App& app, AlarmsTold which) {
  std::vector<SignalKNotification> told;
  const auto alarms = namedAlarms(app.state);
  for (std::size_t i = 0; i < alarms.size(); ++i) {
    const SignalKAlarmState state = notificationStateOf(alarms[i].state);
    const bool heard = state == app.signalKProgress.alarmsSent[i];
    const bool tell = which == AlarmsTold::All       ? true
                      : which == AlarmsTold::Changed ? !heard
                                                     : heard && state != SignalKAlarmState::Normal;
    if (tell) told.push_back({alarms[i].name, state, alarms[i].message});
  }
  return told;
}

void noteAlarmsSent(App& app) {
  const auto alarms = namedAlarms(app.state);
  for (std::size_t i = 0; i < alarms.size(); ++i)
    app.signalKProgress.alarmsSent[i] = notificationStateOf(alarms[i].state);
}

void sendValues(App& app, const SignalKReading& reading, SignalKGroup group, SignalKPaths& given) {
  const SignalKDelta delta = signalKValuesDelta(reading, group, given);
  app.signalK->send(delta.json);
  given = delta.given;
}

void greetNewReaders(App& app, std::int64_t utcNow, const std::string& source) {
  std::vector<std::string> deltas = signalKMetaDeltas(utcNow, source);
  // Every alarm as it stands, normal ones too: a notification left raised by an earlier run
  // is cleared.
  const std::vector<SignalKNotification> all = notifications(app, AlarmsTold::All);
  deltas.push_back(signalKNotificationsDelta(utcNow, source, all));
  app.signalK->greet(deltas);
}

// Every value given under `source` goes null, and every alarm normal: that source is gone.
void takeBack(App& app, const std::string& source) {
  SignalKReading gone;  // nothing: every value given goes null
  gone.utcMilliseconds = app.clock.utcMilliseconds();
  gone.source = source;
  SignalKProgress& progress = app.signalKProgress;
  sendValues(app, gone, SignalKGroup::Attitude, progress.givenAttitude);
  sendValues(app, gone, SignalKGroup::Slow, progress.givenSlow);
  std::vector<SignalKNotification> cleared = notifications(app, AlarmsTold::All);
  for (SignalKNotification& n : cleared)
    n.state = SignalKAlarmState::Normal;
  app.signalK->send(signalKNotificationsDelta(gone.utcMilliseconds, source, cleared));
}

// The $source once it will stand: the device with its serial number, or without one when none
// has come a while after the device was first seen (a uHM's standard frames carry none).
// Nothing before a device is known, nor while its serial number may yet come.
std::optional<std::string> settledSource(App& app, std::int64_t now) {
  const NavState& s = app.state;
  SignalKProgress& progress = app.signalKProgress;
  if (s.dataSource != progress.device) {
    progress.device = s.dataSource;
    progress.deviceSinceMs = now;
  }
  if (s.dataSource == DataSource::None) return std::nullopt;
  if (deviceSerialNumber(s) || now - progress.deviceSinceMs >= kSerialNumberWaitMs) {
    return sourceOf(s);
  }
  return std::nullopt;
}

// Readers learn the new source from the start: what the old one gave is taken back, and every
// reader is greeted again under the new one.
void changeSource(App& app, const std::string& source, std::int64_t now) {
  SignalKProgress& progress = app.signalKProgress;
  if (!progress.source.empty()) takeBack(app, progress.source);
  progress.source = source;
  progress.givenAttitude = 0;
  progress.givenSlow = 0;
  progress.nextAttitudeMs = now;
  progress.nextSlowMs = now;
  progress.nextMetaMs = now + kMetaRepeatMs;
  progress.nextStandingMs = now + kStandingAlarmRepeatMs;
  app.signalK->greetAllAgain();
  noteAlarmsSent(app);  // the greeting tells them
}

}  // namespace

void loadSignalKConfig(App& app) {
  const UserFile user = readConfigFile(app, kSignalKFileName, signalKFileTemplate());
  if (!user.unreadable.empty()) {
    addTimedStatusLine(app, std::string(" Configs/") + kSignalKFileName + ": " + user.unreadable +
                                "; Signal K output off");
  }
  if (user.text) {
    const SignalKFile file = parseSignalKFile(*user.text);
    reportFileProblems(app, kSignalKFileName, file.errors);
    app.signalKConfig = file.config;
  }
  applySignalKTargets(app.signalKConfig, app.signalKTargets);
}

bool startSignalK(App& app) {
  if (app.signalK == nullptr || !app.signalKConfig.enabled()) return false;
  if (app.signalK->running()) return true;
  std::string error;
  const bool complete = app.signalK->start(app.signalKConfig.network, error);
  addTimedStatusLine(app, describeSignalK(app.signalKConfig));
  if (!complete) say(app, error);
  app.signalKProgress = SignalKProgress{};  // nothing is sent before a device is known
  return true;
}

void stopSignalK(App& app) {
  if (app.signalK == nullptr || !app.signalK->running()) return;
  if (!app.signalKProgress.source.empty()) takeBack(app, app.signalKProgress.source);
  app.signalK->stop();
  for (const std::string& news : app.signalK->takeNews())
    say(app, news);
}

void signalKTick(App& app) {
  if (app.signalK == nullptr || !app.signalK->running()) return;
  for (const std::string& news : app.signalK->takeNews())
    say(app, news);
  SignalKProgress& progress = app.signalKProgress;
  const std::int64_t now = app.clock.monotonicMilliseconds();
  const std::optional<std::string> source = settledSource(app, now);
  if (!source) return;
  if (*source != progress.source) changeSource(app, *source, now);

  if (app.signalK->newReaders()) greetNewReaders(app, app.clock.utcMilliseconds(), progress.source);
  if (now >= progress.nextMetaMs) {
    progress.nextMetaMs = now + kMetaRepeatMs;
    for (const std::string& delta : signalKMetaDeltas(app.clock.utcMilliseconds(), progress.source))
      app.signalK->send(delta);
  }
  if (now >= progress.nextStandingMs) {
    progress.nextStandingMs = now + kStandingAlarmRepeatMs;
    const std::vector<SignalKNotification> standing = notifications(app, AlarmsTold::Standing);
    if (!standing.empty()) {
      app.signalK->send(
          signalKNotificationsDelta(app.clock.utcMilliseconds(), progress.source, standing));
    }
  }
  const std::vector<SignalKNotification> changed = notifications(app, AlarmsTold::Changed);
  if (!changed.empty()) {
    app.signalK->send(
        signalKNotificationsDelta(app.clock.utcMilliseconds(), progress.source, changed));
    noteAlarmsSent(app);
  }

  // A link lost or found is told at once: the values go null, or come back.
  const bool flowing = app.state.linkState == LinkState::Flowing;
  if (flowing != progress.flowing) {
    progress.flowing = flowing;
    progress.nextAttitudeMs = now;
    progress.nextSlowMs = now;
  }
  const bool attitudeDue = dueAtRate(now, progress.nextAttitudeMs, app.signalKConfig.attitudeRate);
  const bool slowDue = dueAtRate(now, progress.nextSlowMs, app.signalKConfig.slowRate);
  if (!attitudeDue && !slowDue) return;  // a tick with nothing due reads nothing
  std::string unsettled;
  SignalKReading reading = signalKReadingOf(app, unsettled);
  reading.source = progress.source;
  if (attitudeDue) sendValues(app, reading, SignalKGroup::Attitude, progress.givenAttitude);
  if (slowDue) sendValues(app, reading, SignalKGroup::Slow, progress.givenSlow);
}

SignalKReading signalKReadingOf(const App& app, std::string& source) {
  const NavState& s = app.state;
  source = sourceOf(s);
  SignalKReading r;
  r.source = source;
  const std::int64_t utcNow = app.clock.utcMilliseconds();
  r.utcMilliseconds = utcNow;
  // Stale values are not news: while frames do not flow there is nothing to tell.
  if (s.linkState != LinkState::Flowing) return r;
  // Stamped with the moment the frame that gave them arrived, not with this tick's.
  r.utcMilliseconds = utcNow - (app.clock.monotonicMilliseconds() - s.frameArrivalMs);
  r.reference = referenceOf(s.headingState);
  r.headingState = headingStateName(s.headingState);
  if (s.headingState != HeadingState::None) {
    r.heading = s.heading;
    if (s.turnRate.measured) r.rateOfTurn = s.turnRate.degreesPerSecond;
  }
  if (s.compassHeading >= 0.0f) r.compassHeading = s.compassHeading;
  if ((s.givenValues & GivenAttitude) != 0) {
    r.pitch = s.pitch;
    r.roll = s.roll;
  }
  if ((s.givenValues & GivenHeave) != 0) r.heave = s.heave;
  if ((s.givenValues & GivenTemperature) != 0) r.temperature = s.temperature;
  return r;
}

}  // namespace uhm
