#include "app/timer_hook.h"

#include "app/after_good_frame.h"
#include "app/status_echo.h"
#include "calibration/heading_calibration.h"
#include "calibration/mag_calibration.h"
#include "core/form_registry.h"
#include "core/schedule.h"
#include "display/instruments.h"
#include "display/main_display.h"
#include "display/main_window.h"
#include "display/readouts.h"
#include "display/status_list_view.h"
#include "link/commands.h"
#include "link/frame_receiver.h"
#include "link/recording.h"
#include "link/serial_link.h"
#include "link/service_events.h"
#include "link/supervision.h"
#include "maintenance/data_forms.h"
#include "maintenance/trends_form.h"
#include "output/network_output.h"
#include "output/signalk_output.h"
#include "output/telemetry_output.h"
#include "output/third_party_output.h"
#include "setup/data_logger.h"

namespace uhm {
namespace {

// Counting from 1 up to this limit takes 119 display ticks of 46 ms, about 5.5 seconds.
constexpr std::int32_t kHoldCountLimit = 120;

// Phase A: the clock, the calibration helpers and the data-source announcement.
void slowPhaseA(App& app) {
  NavState& s = app.state;
  s.slowPhase = true;
  advanceMagCalStatus(app);
  ageReferenceHeading(app);
  updateUhmGood(app);
  s.blinkPhase = true;
  app.trends.recordLinkHealth(app.clock.monotonicMilliseconds(), s.goodPacketCount,
                              s.badPacketCount);
  drawPanelClock(app);
  followDeviceReports(app);
  sayNetworkNews(app);  // clients refused or dropped: a second late is soon enough
  if (announceDataSource(app)) {
    updateMainDisplay(app);
    recordDataSource(app);
  }
}

// Phase B: the heading-source display and the queued follow-up command.
void slowPhaseB(App& app) {
  NavState& s = app.state;
  s.slowPhase = false;
  s.blinkPhase = false;
  updateMainDisplay(app);
  if (app.views.instruments.hsiFlagShown) {
    drawHeadingDial(app, Redraw::Forced);
    drawHeadingReadouts(app, Redraw::Forced);
  }
  if (s.pendingCommand) {
    // Copied and cleared before the send, so a command queued while sending is kept for the next
    // phase B. At most one queued command leaves per second.
    const Command next = *s.pendingCommand;
    s.pendingCommand.reset();
    sendCommand(app, next);
  }
}

void updateHeadingFlags(App& app) {
  const NavState& s = app.state;
  if (s.recoveryDue && !app.views.instruments.hsiFlagShown) showHsiFlag(app);
  showHeadingStateFlag(app);
}

// Zero means no hold and stays zero, so a hold begins when the count is set above it. At the limit
// the count stands still but remains positive, so the precess commands go on.
void advanceHoldCount(std::int32_t& count) {
  if (count > 0 && count < kHoldCountLimit) ++count;
}

// The 46 ms display tick.
void displayTick(App& app) {
  NavState& s = app.state;
  // Decided once at the start, so all the instruments drawn in this tick agree on whether to
  // redraw in full.
  const Redraw forced = redrawFor(s.displayRefreshPending);
  if (s.displayRefreshPending) updateMainDisplay(app);

  drawHeadingDial(app, forced);
  drawHeadingReadouts(app, forced);
  drawPitch(app, forced);
  drawRoll(app, forced);
  drawPitchReadout(app, forced);
  drawRollReadout(app, forced);
  drawHeaveBar(app, s.heave, forced);
  drawHeaveReadout(app, forced);
  drawTemperatureReadout(app, forced);
  refreshUnitPictures(app);
  drawPanelLamps(app);
  if (s.packetCountsPending) {
    showPacketCounts(app);
    s.packetCountsPending = false;
  }

  refreshOpenForms(app);
  updateHeadingFlags(app);

  // Counts display ticks, not milliseconds, so the time until link loss depends on this timer's
  // period.
  ++s.commsWatchdog;
  advanceHoldCount(s.precessCwCount);
  advanceHoldCount(s.precessCcwCount);
  if (s.linkState > LinkState::Closed) {
    // Sent on every display tick while the count is positive. Clockwise wins if both counts are
    // running.
    if (s.precessCwCount > 0) {
      sendCommand(app, Command::PrecessClockwise);
    } else if (s.precessCcwCount > 0) {
      sendCommand(app, Command::PrecessCounterClockwise);
    }
  }

  // Logging and output come before the watchdog test, so the tick that passes the limit still
  // serves them before the loss is handled.
  logTick(app);
  outputTick(app);

  // Cleared only after the drawing above has used it; clearing it earlier would skip the main
  // display update.
  s.displayRefreshPending = false;
  if (s.commsWatchdog > kWatchdogLimit) {
    // The lamps were already drawn in this tick, so they are drawn again to show the loss without
    // waiting for the next one.
    onLinkLoss(app);
    drawPanelLamps(app);
    showLinkOnDataForms(app, LinkShown::Lost);
  }
  reportPortNotices(app);
  followServiceHistory(app);
  app.trends.markChanges(app.clock.monotonicMilliseconds(), s);
  settleTrendFileReading(app);
  // Last, so every line of this tick is shown, sent and said in it.
  drawNewStatusLines(app);
  telemetryTick(app);
  signalKTick(app);
  echoNewStatusLines(app);
}

void receiveTick(App& app) {
  // What the port said first ("connected again"), then what the bytes it brought said ("uRT
  // comms recovered"), in the order they happened.
  reportPortNotices(app);
  // One frame at most per tick; the decoder and the watchdog act on what it was.
  if (app.state.linkState > LinkState::Closed) static_cast<void>(receiveAndDispatch(app));
  if (app.state.calibrationPortActive) readReferenceHeading(app);
}

}  // namespace

int onTimer(App& app, int timerId) {
  switch (timerId) {
    case kSlowTimer:
      // Each phase flips slowPhase itself, which is what makes the next slow tick take the other
      // branch.
      if (!app.state.slowPhase) {
        slowPhaseA(app);
      } else {
        slowPhaseB(app);
      }
      return 1;
    // Has no duty here, but returns 1 so that the kit does not treat the timer as unknown.
    case kIdleTimer:
      return 1;
    case kDisplayTimer:
      displayTick(app);
      return 1;
    case kReceiveTimer:
      receiveTick(app);
      return 1;
    default:
      return 0;
  }
}

}  // namespace uhm
