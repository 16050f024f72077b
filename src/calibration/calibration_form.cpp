// The uHM calibration form: its opening with the reference port, the acquisition's buttons,
// the live display of the tables and headings, and its closing.
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "calibration/calibration_form_controls.h"
#include "calibration/calibration_history.h"
#include "calibration/calibration_preferences_file.h"
#include "calibration/heading_calibration.h"
#include "calibration/lut_build.h"
#include "calibration/lut_forms.h"
#include "calibration/lut_quality.h"
#include "calibration/verification_swing.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "core/panel_lamps.h"
#include "core/status_list.h"
#include "deviation/deviation_model.h"
#include "link/serial_link.h"
#include "output/network_output.h"
#include "text/digit_mask.h"

namespace uhm {
namespace {

constexpr std::string_view kForm = kHeadingCalForm;
constexpr int kLightRed = 12;
constexpr int kCurveMiddle = 125;  // canvas row of a zero correction
constexpr double kPixelsPerTenth = 0.4;
constexpr int kFittedCurveColour = 14;   // yellow
constexpr int kResidualColour = 15;      // white
constexpr int kVerificationColour = 12;  // light red

// The main window's output light, and what the setup form's live-output box says.
void showOutputPort(App& app, bool open, std::string_view liveText) {
  setLamp(app.state, Lamp::Output, open ? LampColour::Green : LampColour::Grey);
  if (!liveText.empty()) app.state.outputLiveText = liveText;
}

// The third-party output stops: the port is the reference's now, or nobody's.
void stopOutput(App& app) {
  NavState& s = app.state;
  stopNetworkOutput(app);
  if (s.outputPortState == PortState::Open) closeOutputPort(app);
  s.outputPortState = PortState::Closed;
  s.outputActive = false;
  showOutputPort(app, false, " ** Output disabled  ** ");
}

void plotTable(App& app, const LutTable& table, int label, int colour) {
  if (table.valid != 1) {
    app.kit.setText(kForm, label, "No LUT Loaded!");
    return;
  }
  app.kit.setText(kForm, label, lutDescriptionText(table));
  std::vector<CanvasPoint> points;
  points.reserve(table.entries.size());
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const auto offset = static_cast<int>(std::nearbyint(kPixelsPerTenth * table.entries[i]));
    points.push_back({static_cast<int>(i), kCurveMiddle - offset});
  }
  app.kit.drawPolyline(kForm, TablesCanvas, points, colour);
  app.kit.refreshCanvas(kForm, TablesCanvas);
}

// The deviation model fitted to the PC table, in yellow beside the table's own curve: where
// they part, the table holds what five coefficients cannot.
void plotFittedCurve(App& app) {
  const LutTable& table = app.state.pcLut;
  if (table.valid != 1) return;
  const DeviationModel model = fitDeviation(table);
  std::vector<CanvasPoint> points;
  points.reserve(table.entries.size());
  for (std::size_t degree = 0; degree < table.entries.size(); ++degree) {
    const double tenths = 10.0 * deviationAt(model, static_cast<double>(degree));
    const auto offset = static_cast<int>(std::nearbyint(kPixelsPerTenth * tenths));
    points.push_back({static_cast<int>(degree), kCurveMiddle - offset});
  }
  app.kit.drawPolyline(kForm, TablesCanvas, points, kFittedCurveColour);
  app.kit.refreshCanvas(kForm, TablesCanvas);
}

// Corrections left per compass degree as broken lines: a degree without one breaks the line.
void plotErrors(App& app, const std::array<std::optional<double>, kCalibrationBins>& errors,
                int colour) {
  std::vector<CanvasPoint> run;
  const auto flush = [&] {
    if (run.size() > 1) app.kit.drawPolyline(kForm, TablesCanvas, run, colour);
    run.clear();
  };
  for (std::size_t bin = 0; bin < errors.size(); ++bin) {
    if (!errors[bin]) {
      flush();
      continue;
    }
    const auto offset = static_cast<int>(std::nearbyint(kPixelsPerTenth * 10.0 * *errors[bin]));
    run.push_back({static_cast<int>(bin), kCurveMiddle - offset});
  }
  flush();
  app.kit.refreshCanvas(kForm, TablesCanvas);
}

// After a complete acquisition, the error the PC table leaves on the acquired headings, in
// white: a flat line on the middle row says the table does its work. After a verification
// swing, the error the uHM has left with its table, in light red. Both as the tables show a
// correction (what is still to add), along the compass heading as the tables are drawn.
void plotResiduals(App& app) {
  const NavState& s = app.state;
  if (s.pcLut.valid == 1 && s.calibration.state == 2) {
    plotErrors(app, byCompassDegree(residualLeftOvers(s.pcLut, s.calibration)), kResidualColour);
  }
  if (s.verification.state == 2) {
    plotErrors(app, byCompassDegree(verificationLeftOvers(s.verification, s.pcLut)),
               kVerificationColour);
  }
}

void paintTablesBackground(App& app) {
  const PictureHandle blank = app.kit.loadPicture("%uMKCalLUTblnk");
  app.kit.drawPicture(kForm, TablesCanvas, blank, 0, 0, 362, 253);
  app.kit.freePicture(blank);
  // Shown at once: with no table left to plot, nothing else would show the blank canvas.
  app.kit.refreshCanvas(kForm, TablesCanvas);
}

void plotAllTables(App& app) {
  paintTablesBackground(app);
  plotTable(app, app.state.pcLut, PcTableLabel, 13);
  plotFittedCurve(app);
  plotResiduals(app);
  plotTable(app, app.state.flashLut, FlashTableLabel, 10);
  plotTable(app, app.state.ramLut, RamTableLabel, 11);
}

void paintProgress(App& app) {
  const PictureHandle blank = app.kit.loadPicture("%uMKCalProgblnk");
  app.kit.drawPicture(kForm, ProgressCanvas, blank, 0, 0, 362, 101);
  app.kit.freePicture(blank);
  app.views.calibrationProgressPalette = app.state.displayPalette;
  // Every degree still short of its samples is marked red on the base line, so a gap in the
  // turn shows at a glance; a bin's bar covers its mark as the samples come.
  const CalibrationAcquisition& a = app.state.calibration;
  for (int bin = 0; bin < kCalibrationBins; ++bin) {
    if (a.binCount[static_cast<std::size_t>(bin)] < a.minimumPerBin) {
      app.kit.drawLine(kForm, ProgressCanvas, bin, 100, bin, 98, 4);
    }
  }
  drawProgressBars(app);  // the turn so far, in the palette the canvas is now in
  app.kit.refreshCanvas(kForm, ProgressCanvas);
}

// Start and Verify each take the vessel's turns for themselves: while one runs the other
// waits, and the latency the samples are filed with stays as it is.
void showTurnButtons(App& app) {
  const bool acquiring = app.state.calibration.state == 1;
  const bool verifying = app.state.verification.state == 1;
  app.kit.setText(kForm, VerifyButton, verifying ? "Stop Verifying" : "Verify Look-up Table");
  app.kit.setEnabled(kForm, VerifyButton, !acquiring);
  app.kit.setEnabled(kForm, StartStopButton, !verifying);
  app.kit.setEnabled(kForm, ReferenceLatencyUpDown, !acquiring && !verifying);
}

void startOrStop(App& app) {
  CalibrationAcquisition& a = app.state.calibration;
  if (app.state.verification.state == 1) return;  // one turn at a time
  if (a.state != 1) {
    startAcquisition(app);
    app.kit.setText(kForm, StartStopButton, "Stop Calibration");
    // No table can be built from bins that are filling again.
    app.kit.setEnabled(kForm, BuildTableButton, false);
    paintProgress(app);
    showTurnButtons(app);
    return;
  }
  const bool complete = stopAcquisition(app);
  app.kit.setText(kForm, StartStopButton, "Start Calibration");
  app.kit.setEnabled(kForm, BuildTableButton, complete);
  showTurnButtons(app);
  if (complete) {
    app.kit.messageBox(kForm,
                       "You have enough data to build a Look-Up Table.||Click 'Build Look-Up "
                       "Table' to process the calibration data.",
                       "Data Acquisition Completed", BoxButtons::Ok);
  } else {
    app.kit.messageBox(kForm,
                       "There was insufficient data collected to cerate a Look-Up Table.||"
                       "Re-start the calibration and ensure that all Bins are filled.",
                       "Insuffiicent Data!", BoxButtons::Ok);
  }
}

// Verify starts a swing, or stops one before its full turn.
void verifyOrStop(App& app) {
  if (app.state.verification.state == 1) {
    cancelVerification(app);
  } else if (app.state.calibration.state != 1) {
    startVerification(app);
  }
  showTurnButtons(app);
}

void changeReferenceLatency(App& app, int milliseconds) {
  app.calibrationPreferences.referenceLatencyMs = milliseconds;
  static_cast<void>(saveCalibrationPreferences(app));
}

void closeCalibration(App& app) {
  closeForm(app, kForm);
}

}  // namespace

void openHeadingCalibration(App& app) {
  NavState& s = app.state;
  if (!s.uhmGood) {
    app.kit.messageBox(kSetupForm,
                       "{!}You can't carry out an uHM Calibraion unless you have good uHM "
                       "Data!||There is no communications with the uHM - so please check||"
                       "Serial cable connections or the selected Serial Port and its Baud Rate.",
                       "No uHM Data so Calibration Disabled!", BoxButtons::Ok);
    return;
  }
  if (app.kit.formExists(kForm)) return;
  if (s.outputPortState == PortState::Open || s.outputActive) stopOutput(app);
  const std::string port = " COM" + std::to_string(app.settings.outputPort);
  if (!openCalibrationPort(app)) {
    s.calibrationPortActive = false;
    s.outputPortState = PortState::OpenFailed;
    showOutputPort(app, false, {});
    addTimedStatusLine(app, port + " open Failed!");
    app.kit.messageBox(kSetupForm,
                       "{!}Attempted to open uRT/uMK CAL serial port" + port +
                           " but this port could not be opened!||The port may not exist, or may "
                           "already be open or in use by another application.||Try changing to "
                           "a different port (change the Third Party Serial Port).",
                       "Calibration COM port open failed!", BoxButtons::Ok);
    return;
  }
  s.calibrationPortActive = true;
  s.outputPortState = PortState::Open;
  showOutputPort(app, true, " ** In Use for uHM Calibration ** ");
  addTimedStatusLine(app, port + " opened OK for CAL");
  static_cast<void>(openForm(app, kForm));
}

void designCalibrationForm(App& app) {
  addFormControls(app, *findForm(app, kForm));
  loadCalibrationPreferences(app);
  app.kit.setUpDownPosition(kForm, ReferenceLatencyUpDown,
                            app.calibrationPreferences.referenceLatencyMs);
  app.kit.setEnabled(kForm, BuildTableButton, false);
  if (app.state.calibration.state == 1) app.kit.setText(kForm, StartStopButton, "Stop Calibration");
  showTurnButtons(app);
  paintProgress(app);
  plotAllTables(app);
}

void calibrationFormEvent(App& app, int controlId, EventKind event, int value) {
  if (event == EventKind::Close) {
    closeCalibration(app);
    return;
  }
  if (event == EventKind::Change && controlId == ReferenceLatencyUpDown) {
    changeReferenceLatency(app, value);
    return;
  }
  if (event != EventKind::Click) return;
  switch (controlId) {
    case VerifyButton:
      verifyOrStop(app);
      return;
    case StartStopButton:
      startOrStop(app);
      return;
    case BuildTableButton: {
      buildLookupTable(app);
      const LutVerdict verdict = judgeTable(app.state.pcLut, app.state.calibration);
      app.kit.trace(verdict.text);
      addTimedStatusEvent(app, StatusKind::CalibrationVerdict, verdict.text);
      // The verdict in the form's own status line, where the acquisition's last line stood.
      const std::size_t start = verdict.text.find_first_not_of(' ');
      app.kit.setText(kHeadingCalForm, CalStatusLabel,
                      start == std::string::npos ? std::string() : verdict.text.substr(start));
      reportDeviation(app, app.state.pcLut);
      recordCalibration(app, verdict);
      plotAllTables(app);
      return;
    }
    case TableManagementButton:
      static_cast<void>(openForm(app, kLutManagementForm));
      return;
    case TableFilesButton:
      static_cast<void>(openForm(app, kLutFileForm));
      return;
    case DeviationCardButton:
      saveDeviationCard(app);
      return;
    case CalCloseButton:
      closeCalibration(app);
      return;
    default:
      return;
  }
}

void showCsvImportResult(App& app, CsvImportResult result) {
  if (result == CsvImportResult::Imported) {
    app.kit.setText(kForm, CalStatusLabel, "Look Up Table imported successfully");
    plotAllTables(app);
    return;
  }
  app.kit.setText(
      kForm, CalStatusLabel,
      "Failed to import Look Up Table with error code " + std::to_string(static_cast<int>(result)));
}

void calibrationFormClosed(App& app) {
  NavState& s = app.state;
  // The uHM is never left in calibration mode by a form that is gone, however it went.
  if (s.calibration.state == 1) static_cast<void>(stopAcquisition(app));
  cancelVerification(app);
  s.calibrationPortActive = false;
  stopOutput(app);
}

void refreshCalibrationForm(App& app) {
  NavState& s = app.state;
  // The progress is painted as the samples come: in another palette it is painted again whole.
  if (app.views.calibrationProgressPalette != s.displayPalette) paintProgress(app);

  std::int32_t& tick = s.calibration.liveTick;
  tick = tick >= 7 ? 1 : tick + 1;
  if (tick == 1) {
    showTurnButtons(app);  // a swing ends by itself after its full turn
    paintTablesBackground(app);
    plotTable(app, s.pcLut, PcTableLabel, 13);
    plotFittedCurve(app);
    plotResiduals(app);
  } else if (tick == 3) {
    plotTable(app, s.flashLut, FlashTableLabel, 10);
  } else if (tick == 5) {
    plotTable(app, s.ramLut, RamTableLabel, 11);
  }
  if (s.uhmGood) {
    app.kit.setText(kForm, LiveUhmLabel, maskNumber(s.heading, 3, 1));
    app.kit.setColours(kForm, LiveUhmLabel, 14, 0);
  } else {
    app.kit.setText(kForm, LiveUhmLabel, "????");
    app.kit.setColours(kForm, LiveUhmLabel, kLightRed, 0);
  }
  if (s.uhmGood) {
    // Red beyond a sound calibration's turn: the frame age would show in the table.
    char rate[16];
    std::snprintf(rate, sizeof rate, "%+.1f", s.turnRate.degreesPerSecond);
    app.kit.setText(kForm, TurnRateLabel, rate);
    app.kit.setColours(kForm, TurnRateLabel,
                       std::fabs(s.turnRate.degreesPerSecond) > kFastTurn ? kLightRed : 15, 0);
  } else {
    app.kit.setText(kForm, TurnRateLabel, "????");
    app.kit.setColours(kForm, TurnRateLabel, kLightRed, 0);
  }
  if (s.referenceHeading.valid == 1) {
    app.kit.setText(kForm, LiveReferenceLabel, maskNumber(s.referenceHeading.heading, 3, 1));
    app.kit.setColours(kForm, LiveReferenceLabel, 15, 0);
  } else {
    app.kit.setText(kForm, LiveReferenceLabel, "????");
    app.kit.setColours(kForm, LiveReferenceLabel, kLightRed, 0);
  }
}

}  // namespace uhm
