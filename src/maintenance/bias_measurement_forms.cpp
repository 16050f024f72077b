// The bias measurement: the instruction form that starts and stops it inside the uRT / uMK,
// and the live form that shows it as the device reports it.
#include <array>

#include "core/form_events.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "link/commands.h"
#include "maintenance/data_form_text.h"
#include "maintenance/form_refresh.h"
#include "maintenance/maintenance_form_builders.h"
#include "maintenance/maintenance_form_controls.h"
#include "maintenance/maintenance_forms.h"
#include "maintenance/parameter_text.h"

namespace uhm {
namespace {

using namespace form;

// clang-format off
constexpr std::array kMeasureControls = {
    notesTitle(MeasureNotesTitle),
    noteNumber(MeasureNoteNumberFirst + 0, 0),
    noteNumber(MeasureNoteNumberFirst + 1, 1),
    noteNumber(MeasureNoteNumberFirst + 2, 2),
    noteNumber(MeasureNoteNumberFirst + 3, 3),
    noteNumber(MeasureNoteNumberFirst + 4, 4),
    noteNumber(MeasureNoteNumberFirst + 5, 5),
    noteNumber(MeasureNoteNumberFirst + 6, 6),
    noteText(MeasureNoteFirst + 0, 0, 2.125, "During bias measurement, the uRT / uMK should be warmed up and kept horizontal and completely steady for best results."),
    noteText(MeasureNoteFirst + 1, 1, 2.125, "Measured bias is the internal sensor 'drift', excluding any effect from the earth's rotation (from Latitude setting)."),
    noteText(MeasureNoteFirst + 2, 2, 2.125, "It is important that the correct Latitude where you are at the moment is entered prior to starting the measurement."),
    noteText(MeasureNoteFirst + 3, 3, 2, "You can let the measurement period run from 5 minutes to 12 hours, with the longer the period, the better the results."),
    noteText(MeasureNoteFirst + 4, 4, 2, "Stopping the measurement by clicking the 'Stop' button stores the current value in the history EEPROM record."),
    noteText(MeasureNoteFirst + 5, 5, 2, "Any movement of the uRT / uMK during measurement automatically stops the measurement, but the current value is stored."),
    noteText(MeasureNoteFirst + 6, 6, 2, "Click the 'Start' button below to send a 'Start Measurement' command to the uRT / uMK when you are ready.", 39),
    multiLineButton(StartMeasurementButton, cells(4, 20.5, 11, 2.5), "Start|Measurement"),
    multiLineButton(StopMeasurementButton, cells(18, 20.5, 11, 2.5), "Stop|Measurement"),
    multiLineButton(MeasureCloseButton, cells(32, 20.5, 11, 2.5), "Close|Window"),
};

// Puts a value label on the form's cell grid. The height of one cell suits the rows of numbers;
// the status box passes 1.125 for a slightly taller one.
constexpr ControlSpec liveValue(int id, double column, double row, double width, double height = 1) {
  return valueLabel(id, cells(column, row, width, height));
}

// The six gradient rows are numbered in a run from GradientValueFirst, and refreshBiasDataForm
// finds them by adding an index. Their order here therefore has to follow the order of
// m.gradients: index 0 is the row captioned Gradient 1, index 5 the row captioned Gradient 6. The
// captions have a run of ids of their own.
constexpr std::array kBiasDataControls = {
    label(StatusCaption, cells(2.5, 1, 13, 1), "Measurement Status"),
    label(ElapsedCaption, cells(1, 3.25, 9.5, 1), "Elapsed Time"),
    label(MovementCaption, cells(22.125, 3.25, 7, 1), "Movement"),
    label(GradientCaptionFirst + 0, cells(1, 5.25, 14.5, 1), "Gradient 1 (Last - First)"),
    label(GradientCaptionFirst + 1, cells(1.5, 6.75, 14, 1), "Gradient 2 (Mid - First)"),
    label(GradientCaptionFirst + 2, cells(1, 8.25, 14.5, 1), "Gradient 3 (Last - Mid)"),
    label(GradientCaptionFirst + 3, cells(1.5, 9.75, 14, 1), "Gradient 4 (3/4 - 1/4)"),
    label(GradientCaptionFirst + 4, cells(1.5, 11.25, 14, 1), "Gradient 5 (3/4 - First)"),
    label(GradientCaptionFirst + 5, cells(1.5, 12.75, 14, 1), "Gradient 6 (Last - 1/4)"),
    label(AverageCaption, cells(4, 15, 11.5, 1), "Average Bias"),
    aligned(TextAlign::Left, liveValue(MeasurementStatusValue, 16, 1, 23.5, 1.125)),
    liveValue(ElapsedValue, 11, 3.25, 8.5),
    liveValue(MovementValue, 30, 3.25, 9.5),
    liveValue(GradientValueFirst + 0, 16, 5.25, 12),
    liveValue(GradientValueFirst + 1, 16, 6.75, 12),
    liveValue(GradientValueFirst + 2, 16, 8.25, 12),
    liveValue(GradientValueFirst + 3, 16, 9.75, 12),
    liveValue(GradientValueFirst + 4, 16, 11.25, 12),
    liveValue(GradientValueFirst + 5, 16, 12.75, 12),
    liveValue(AverageBiasValue, 16, 15, 12),
    button(BiasDataCloseButton, cells(31.5, 14.5, 8.5, 1.75), "Close"),
};
// clang-format on

const std::array kMeasureEvents = {
    EventEntry{StartMeasurementButton, EventKind::Click,
               [](App& app, int) { sendCommand(app, Command::StartBiasMeasurement); }},
    EventEntry{StopMeasurementButton, EventKind::Click,
               [](App& app, int) { sendCommand(app, Command::StopBiasMeasurement); }},
    EventEntry{MeasureCloseButton, EventKind::Click,
               [](App& app, int) { closeForm(app, kMeasureBiasForm); }},
    EventEntry{0, EventKind::Close, [](App& app, int) { closeForm(app, kMeasureBiasForm); }},
};

// This form only shows the measurement, so its two events just close the window. Neither sends a
// stop command; that is left to the Stop button of the instruction form.
const std::array kBiasDataEvents = {
    EventEntry{BiasDataCloseButton, EventKind::Click,
               [](App& app, int) { closeForm(app, kBiasDataForm); }},
    EventEntry{0, EventKind::Close, [](App& app, int) { closeForm(app, kBiasDataForm); }},
};

}  // namespace

// The instruction form's controls. The span points into a constant table, so it stays valid for
// the whole run.
std::span<const ControlSpec> measureBiasFormControls() {
  return kMeasureControls;
}
// The live form's controls, from a table of its own: the two forms are registered and closed
// separately, and each needs its own list of ids.
std::span<const ControlSpec> biasDataFormControls() {
  return kBiasDataControls;
}

// The live data stand over the main window, where they stay when the setup form closes.
void openBiasMeasurement(App& app) {
  (void)openForm(app, kBiasDataForm);  // once: an open one stays as it is
  (void)openForm(app, kMeasureBiasForm);
}

// Start and Stop only send their command and leave app.state.biasMeasurement alone, so a click by
// itself does not change what the live form shows.
void measureBiasFormEvent(App& app, int controlId, EventKind event, int value) {
  answerEvent(kMeasureEvents, app, controlId, event, value);
}

// Uses the live form's own table: the instruction form's table would close kMeasureBiasForm
// instead of this window.
void biasDataFormEvent(App& app, int controlId, EventKind event, int value) {
  answerEvent(kBiasDataEvents, app, controlId, event, value);
}

// Copies the measurement held in the state into the value boxes, turning each field into text on
// the way. It writes all of them on each call, so the form needs no record of what it showed
// before, and the order of the calls does not matter.
void refreshBiasDataForm(App& app) {
  const BiasMeasurement& m = app.state.biasMeasurement;
  app.kit.setText(kBiasDataForm, MeasurementStatusValue, measurementStatusText(m.status));
  app.kit.setText(kBiasDataForm, ElapsedValue, durationText(m.elapsedMinutes));
  // The box's id is worked out from the index, so gradient 2 of the array goes to
  // GradientValueFirst + 2, captioned Gradient 3. The layout has six such boxes, at offsets 0 to
  // 5: a longer array would need more rows in kBiasDataControls, with ids that are still free,
  // before this loop could show it.
  for (std::size_t i = 0; i < m.gradients.size(); ++i) {
    app.kit.setText(kBiasDataForm, GradientValueFirst + static_cast<int>(i),
                    gradientText(m.gradients[i]));
  }
  // The average goes through the same text function as the gradients, so a change to gradientText
  // alters the look of all seven values.
  app.kit.setText(kBiasDataForm, AverageBiasValue, gradientText(m.averageBias));
  // Movement is held as a percentage and has a text function of its own. Its box stands beside the
  // elapsed time, apart from the column of gradients.
  app.kit.setText(kBiasDataForm, MovementValue, movementText(m.movementPercent));
}

}  // namespace uhm
