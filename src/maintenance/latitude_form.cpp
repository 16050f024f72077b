// "Set Latitude of Operations": the latitude the uRT / uMK corrects the earth's rate for.
#include <array>

#include "core/form_events.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "link/commands.h"
#include "maintenance/form_refresh.h"
#include "maintenance/maintenance_form_builders.h"
#include "maintenance/maintenance_form_controls.h"
#include "maintenance/maintenance_forms.h"
#include "maintenance/parameter_text.h"

namespace uhm {
namespace {

using namespace form;

constexpr std::string_view kForm = kLatitudeForm;

// clang-format off
constexpr std::array kControls = {
    notesTitle(LatitudeNotesTitle),
    noteNumber(LatitudeNoteNumberFirst + 0, 0),
    noteNumber(LatitudeNoteNumberFirst + 1, 1),
    noteNumber(LatitudeNoteNumberFirst + 2, 2),
    noteNumber(LatitudeNoteNumberFirst + 3, 3),
    noteNumber(LatitudeNoteNumberFirst + 4, 4),
    noteText(LatitudeNoteFirst + 0, 0, 2.125, "The uRT / uMK Latitude setting is used to remove the effects of the earth's rotation on the uRT / uMK readings."),
    noteText(LatitudeNoteFirst + 1, 1, 2.125, "The earth's rotation is +/-15\u00B0 per hour at the poles (Latitude 90\u00B0N or 90\u00B0S), and zero at the equator."),
    noteText(LatitudeNoteFirst + 2, 2, 2.125, "Request the current Latitude of your operations from the Vessel surveyor or Installation Manager if you don't know it."),
    noteText(LatitudeNoteFirst + 3, 3, 2, "Once you have adjusted the value below, click 'Send Command' to transmit the Latitude to the uRT / uMK."),
    noteText(LatitudeNoteFirst + 4, 4, 2, "Confirm that the new Latitude value is updated in the 'Current Value' box once the command has been sent."),
    label(LatitudeCurrentCaption, cells(3.5, 15.75, 9.75, 0.875), "Current value"),
    label(LatitudeEqualsCaption, cells(12.875, 17, 2.25, 1), "="),
    label(EarthRateCaption, cells(16.25, 15.75, 9.75, 0.875), "Earth-rate"),
    label(LatitudeToSendCaption, cells(31, 15.75, 9.75, 0.875), "Value to Send"),
    valueLabel(LatitudeLabel, cells(4.25, 16.875, 8.5, 1.25)),
    valueLabel(EarthRateLabel, cells(15.25, 16.875, 12.25, 1.25)),
    valueLabel(LatitudeToSendLabel, cells(31.5, 16.875, 8.5, 1.25)),
    upDown(LatitudeUpDown, cells(40.75, 16.25, 2.125, 2.625), -890, 890),
    multiLineButton(SendLatitudeButton, cells(4, 20.5, 11, 2.5), "Send|Command"),
    multiLineButton(LatitudeCloseButton, cells(32, 20.5, 11, 2.5), "Close|Window"),
};
// clang-format on

const std::array kEvents = {
    EventEntry{LatitudeUpDown, EventKind::Change,
               [](App& app, int position) {
                 // The position is stored unconverted, in tenths of a degree with south negative:
                 // -525 is shown as 52.5° S. The up-down's range of -890 to 890 therefore stops at
                 // 89.0° on either side of the equator.
                 app.state.latitudeToSend = position;
                 // This is the same routine the display tick runs, so the new value shows at once
                 // instead of at the next tick.
                 refreshLatitudeForm(app);
               }},
    EventEntry{SendLatitudeButton, EventKind::Click,
               [](App& app, int) { sendCommand(app, Command::SetLatitude); }},
    EventEntry{LatitudeCloseButton, EventKind::Click, [](App& app, int) { closeForm(app, kForm); }},
    EventEntry{0, EventKind::Close, [](App& app, int) { closeForm(app, kForm); }},
};

}  // namespace

// The table has static lifetime, so the returned span does not dangle.
std::span<const ControlSpec> latitudeFormControls() {
  return kControls;
}

// The controls must be in place before the up-down and labels are filled.
void designLatitudeForm(App& app) {
  NavState& s = app.state;
  addFormControls(app, *findForm(app, kForm));
  // Starting from the device's own latitude means that Send without any adjustment repeats the
  // present setting. It has to come before the next two calls, which both show latitudeToSend.
  s.latitudeToSend = s.latitude;
  app.kit.setUpDownPosition(kForm, LatitudeUpDown, s.latitudeToSend);
  refreshLatitudeForm(app);
}

void latitudeFormEvent(App& app, int controlId, EventKind event, int value) {
  answerEvent(kEvents, app, controlId, event, value);
}

// State is read here and never written, so a tick cannot disturb a value the operator is still
// dialling in.
void refreshLatitudeForm(App& app) {
  const NavState& s = app.state;
  app.kit.setText(kForm, LatitudeLabel, latitudeSettingText(s.latitude));
  // The earth rate follows the latitude now in use, not the one to send, so it stays put while the
  // up-down turns. For 525 it is 15 * cos(0.01745 * 37.5), about 11.9°/hr, marked CCW for north.
  app.kit.setText(kForm, EarthRateLabel, earthRateText(s.latitude));
  // Zero counts as north, so the equator reads 0.0° N.
  app.kit.setText(kForm, LatitudeToSendLabel, latitudeSettingText(s.latitudeToSend));
}

}  // namespace uhm
