/*
 * Runs the magnetic calibration form: its buttons send commands over the link, and the status and
 * table frames coming back are drawn on two canvases. A status frame updates the stored entry for
 * its heading and the progress bars; a table frame is plotted as a curve. The visible bars are
 * also kept in shownBars, and tableShown remembers whether a curve is up, so that both canvases
 * can be painted again when the palette changes. Status texts share a countdown, after which the
 * waiting text returns.
 */
#include "calibration/mag_calibration.h"

#include <array>
#include <cstdio>
#include <vector>

#include "calibration/calibration_form_controls.h"
#include "core/form_events.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "link/commands.h"
#include "protocol/byte_order.h"

namespace uhm {
namespace {

constexpr std::string_view kForm = kMagCalForm;
constexpr int kStatusSeconds = 5;
constexpr int kFullReadings = 50;

// Palette colours of the progress bars and the table curve.
constexpr int kGreen = 2;
constexpr int kRed = 4;
constexpr int kLightRed = 12;
constexpr int kYellow = 14;

constexpr int kProgressBottom = 100;  // 50 readings fill the 101-pixel canvas
constexpr int kTableMiddle = 125;

void showStatus(App& app, std::string_view text) {
  app.kit.setText(kForm, MagCalStatusLabel, text);
  app.state.magCal.statusCountdown = kStatusSeconds;
}

// The device listens only while the link is up.
bool linkUp(const App& app) {
  // Relies on the order of the LinkState values: Lost and those after it count as up.
  return app.state.linkState >= LinkState::Lost;
}

void send(App& app, std::string_view status, Command command) {
  if (!linkUp(app)) return;
  showStatus(app, status);
  sendCommand(app, command);
}

// Erase and save change what the device keeps: they ask first, and the link and the form must
// still be there when the answer comes (frames, timers and losses go on while the box is open).
void sendIfConfirmed(App& app, std::string_view question, std::string_view status,
                     Command command) {
  if (!linkUp(app)) return;
  const BoxAnswer answer = app.kit.messageBox(kForm, question, "Think First!", BoxButtons::YesNo);
  // The form may have closed while the box was open, and the status label would be gone with it.
  // This comes before the answer is looked at, because a cancel writes to that label too.
  if (!app.kit.formExists(kForm)) return;
  if (answer != BoxAnswer::Yes) {
    showStatus(app, "Command Cancelled.");
    return;
  }
  if (!linkUp(app)) {
    showStatus(app, "Command not sent: the link to the uMK is down.");
    return;
  }
  showStatus(app, status);
  sendCommand(app, command);
}

void paintBlank(App& app, int canvas, PictureHandle picture, int width, int height) {
  app.kit.drawPicture(kForm, canvas, picture, 0, 0, width, height);
  app.kit.refreshCanvas(kForm, canvas);
}

void paintProgressPicture(App& app) {
  paintBlank(app, MagProgressCanvas, app.pictures.umkCal[2], 362, 101);
}

// The list of bars must be emptied together with the canvas, or the next palette change would
// bring the old bars back.
void paintProgressBlank(App& app) {
  paintProgressPicture(app);
  for (std::vector<MagCalBar>& column : app.state.magCal.shownBars)
    column.clear();
  app.views.magCalCanvasPalette = app.state.displayPalette;
}

void paintTableBlank(App& app) {
  paintBlank(app, MagTableCanvas, app.pictures.umkCal[1], 362, 253);
  app.state.magCal.tableShown = false;
}

// The canvas is cleared before the command goes out, so bars of the new run are drawn on an empty
// picture. The stored entries are not touched here.
void start(App& app) {
  if (!linkUp(app)) return;
  showStatus(app, "Sending 'Start Calibration' command");
  paintProgressBlank(app);
  sendCommand(app, Command::StartMagCalibration);
  app.state.magCal.packetCount = 0;
}

const std::array kEvents = {
    EventEntry{StartMagCalButton, EventKind::Click, [](App& app, int) { start(app); }},
    EventEntry{StopMagCalButton, EventKind::Click,
               [](App& app, int) {
                 send(app, "Sending 'Stop Calibration' command", Command::StopMagCalibration);
               }},
    EventEntry{RequestMagTableButton, EventKind::Click,
               [](App& app, int) {
                 send(app, "Sending 'Request Table' command", Command::RequestMagCalTable);
               }},
    EventEntry{EraseMagTableButton, EventKind::Click,
               [](App& app, int) {
                 sendIfConfirmed(app, "Are you sure you want to do this?",
                                 "Sending 'Erase Table' command", Command::EraseMagCalTable);
               }},
    EventEntry{SaveMagTableButton, EventKind::Click,
               [](App& app, int) {
                 sendIfConfirmed(
                     app,
                     "Are you sure you want to Save? (this overwrites existing Calibration Table)",
                     "Sending 'Save Look-Up Table' command", Command::SaveMagCalTable);
               }},
    EventEntry{MagCalCloseButton, EventKind::Click, [](App& app, int) { closeForm(app, kForm); }},
    EventEntry{0, EventKind::Close, [](App& app, int) { closeForm(app, kForm); }},
};

// Two pixels stand for one reading: 1 reading ends at y 98, and 50 readings reach the top at y 0.
// The heading is the x position.
void drawBarLine(App& app, int heading, int readings, int colour) {
  app.kit.drawLine(kForm, MagProgressCanvas, heading, kProgressBottom, heading,
                   kProgressBottom - 2 * readings, colour);
}

// Keeps only the bars still visible in a column, tallest first. A new bar covers those of its
// height or lower, so they are removed. With 30 and 20 in the list, a bar of 25 removes the 20 and
// leaves 30, 25; drawing them in that order gives the same picture again.
void drawBar(App& app, int heading, int readings, int colour) {
  drawBarLine(app, heading, readings, colour);
  std::vector<MagCalBar>& column = app.state.magCal.shownBars[static_cast<std::size_t>(heading)];
  while (!column.empty() && column.back().readings <= readings)
    column.pop_back();
  column.push_back({static_cast<std::uint8_t>(readings), static_cast<std::uint8_t>(colour)});
}

void plotTable(App& app) {
  paintTableBlank(app);
  std::array<CanvasPoint, 360> curve{};
  for (std::size_t k = 0; k < curve.size(); ++k) {
    // The entries start at byte 3 of the frame, one byte for a degree, so the last is read from
    // byte 362. They are subtracted because y grows downwards: a positive entry lies above the
    // middle line at 125.
    curve[k] = {static_cast<int>(k),
                kTableMiddle - magTableEntry(app.state.umkCalTableFrame[3 + k])};
  }
  app.kit.drawPolyline(kForm, MagTableCanvas, curve, kYellow);
  app.kit.refreshCanvas(kForm, MagTableCanvas);
  app.state.magCal.tableShown = true;
}

}  // namespace

void designMagCalibrationForm(App& app) {
  addFormControls(app, *findForm(app, kForm));
  paintTableBlank(app);
  paintProgressBlank(app);
}

// Does nothing until the palette differs from the one the canvases were painted in, so it can be
// called often at little cost.
void refreshMagCalibrationForm(App& app) {
  NavState& s = app.state;
  if (app.views.magCalCanvasPalette == s.displayPalette) return;
  // The canvases hold what was drawn in the old palette: all of it is drawn again as it stands.
  app.views.magCalCanvasPalette = s.displayPalette;
  paintProgressPicture(app);
  for (std::size_t heading = 0; heading < s.magCal.shownBars.size(); ++heading) {
    for (const MagCalBar& bar : s.magCal.shownBars[heading])
      drawBarLine(app, static_cast<int>(heading), bar.readings, bar.colour);
  }
  app.kit.refreshCanvas(kForm, MagProgressCanvas);
  if (s.magCal.tableShown) {
    plotTable(app);
  } else {
    paintTableBlank(app);
  }
}

void magCalibrationFormEvent(App& app, int controlId, EventKind event, int value) {
  answerEvent(kEvents, app, controlId, event, value);
}

void advanceMagCalStatus(App& app) {
  MagCalProgress& progress = app.state.magCal;
  if (progress.statusCountdown > 0) --progress.statusCountdown;
  // At zero the waiting text is set again on every call, so a form opened later gets it as well.
  if (progress.statusCountdown == 0 && app.kit.formExists(kForm)) {
    app.kit.setText(kForm, MagCalStatusLabel, "Waiting for User Command");
  }
}

double magCalPercentDone(const MagCalProgress& progress) {
  int readings = 0;
  for (const MagCalEntry& entry : progress.entries)
    readings += entry.readings;
  // 360 headings with 50 readings make 18000, and 18000 / 180 is 100 percent.
  return readings / 180.0;
}

void umkCalStatusUpdate(App& app) {
  MagCalProgress& p = app.state.magCal;
  const std::span<const std::uint8_t> f = app.state.umkCalStatusFrame;
  // Counted before the heading is checked, so a packet with a heading outside 0 to 359 still
  // raises the number shown, though nothing else is done with it.
  ++p.packetCount;
  const int heading = i16le(f, 3);
  const std::int16_t value = i16le(f, 5);
  const int readings = f[7];
  if (heading < 0 || heading > 359) return;
  MagCalEntry& entry = p.entries[static_cast<std::size_t>(heading)];
  const bool shown = app.kit.formExists(kForm);

  // A count of 0 or above 50 is neither stored nor drawn.
  if (readings >= 1 && readings <= kFullReadings) {
    const bool complete = readings == kFullReadings;
    // A heading reported complete again (a second run) is shown, not stored.
    const bool doneAgain = complete && entry.done != 0;
    if (!doneAgain) {
      entry.heading = static_cast<std::int16_t>(heading);
      entry.value = value;
      entry.readings = static_cast<std::uint8_t>(readings);
      if (complete) entry.done = 1;
    }
    if (shown) {
      // The bar drawn last is no longer the newest: while readings come in it turns green, and
      // after a completed heading red once its own heading is done.
      const bool previousDone = p.entries[static_cast<std::size_t>(p.lastDrawnHeading)].done != 0;
      // The previous bar is drawn before the new one. If both belong to the same heading, the new
      // yellow bar must end up on top. When heading 10 completes after a completed heading 9, 9
      // turns red and 10 yellow.
      drawBar(app, p.lastDrawnHeading, p.lastDrawnReadings,
              complete && previousDone ? kRed : kGreen);
      drawBar(app, heading, readings, doneAgain ? kLightRed : kYellow);
      app.kit.refreshCanvas(kForm, MagProgressCanvas);
    }
    // A heading completed again is not remembered as the last one drawn, so the next packet does
    // not recolour its light red bar.
    if (!doneAgain) {
      p.lastDrawnHeading = heading;
      p.lastDrawnReadings = readings;
    }
  }
  if (shown) {
    char status[96];
    std::snprintf(status, sizeof status, "Packet no.=%d  Hdg=%03d  Rdgs=%02d  %% Done=%.1f%%",
                  p.packetCount, heading, readings, magCalPercentDone(p));
    app.kit.setText(kForm, MagCalStatusLabel, status);
  }
  p.statusCountdown = kStatusSeconds;
}

void umkCalPlotUpdate(App& app) {
  // With the form closed nothing is drawn, and tableShown is left alone.
  if (app.kit.formExists(kForm)) plotTable(app);
}

}  // namespace uhm
