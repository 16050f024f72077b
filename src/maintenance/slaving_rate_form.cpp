// "Set Slaving Rate of FOG to Magnetic": how fast the slaved gyro follows the magnetic heading.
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

// Lets the user pick a slaving rate, send it to the unit and compare it with the current one. The
// pending value lives in app.state.slavingRateToSend, apart from slavingRate, so turning the
// up-down sends nothing until the send button issues Command::SetSlavingRate. Control events come
// in through slavingRateFormEvent and are matched against kEvents, while both rate labels are
// written in one place, refreshSlavingRateForm. The design step adds the controls, so it has to
// come before the handlers write to them.
constexpr std::string_view kForm = kSlavingRateForm;

// clang-format off
constexpr std::array kControls = {
    notesTitle(SlavingNotesTitle),
    noteNumber(SlavingNoteNumberFirst + 0, 0),
    noteNumber(SlavingNoteNumberFirst + 1, 1),
    noteNumber(SlavingNoteNumberFirst + 2, 2),
    noteNumber(SlavingNoteNumberFirst + 3, 3),
    noteNumber(SlavingNoteNumberFirst + 4, 4),
    noteText(SlavingNoteFirst + 0, 0, 2.125, "The uRT / uMK FOG sensor will drift over time, and this drift can be compensated by 'slaving' the FOG to the Magnetic heading."),
    noteText(SlavingNoteFirst + 1, 1, 2.125, "The Slaving Rate determines how quickly the FOG sensor will follow the Magnetic sensor when the two are at different values."),
    noteText(SlavingNoteFirst + 2, 2, 2.125, "The Slaving Rate is only effective when Slaving is turned ON.  In 'Free' mode, no slaving takes place."),
    noteText(SlavingNoteFirst + 3, 3, 2, "Once you have adjusted the value below, click 'Send Command' to transmit the new Slaving Rate to the uRT / uMK."),
    noteText(SlavingNoteFirst + 4, 4, 2, "Confirm that the new Slaving Rate value is updated in the 'Current Value' box once the command has been sent."),
    label(SlavingCurrentCaption, cells(6.125, 15.75, 9.75, 0.875), "Current value"),
    label(SlavingToSendCaption, cells(29.75, 15.75, 9.75, 0.875), "Value to Send"),
    valueLabel(SlavingRateLabel, cells(5.125, 16.875, 11.875, 1.25)),
    valueLabel(SlavingRateToSendLabel, cells(29, 16.875, 11, 1.25)),
    upDown(SlavingRateUpDown, cells(40.75, 16.25, 2.125, 2.625), 1, 500),
    multiLineButton(SendSlavingRateButton, cells(4, 20.5, 11, 2.5), "Send|Command"),
    multiLineButton(SlavingCloseButton, cells(32, 20.5, 11, 2.5), "Close|Window"),
};
// clang-format on

const std::array kEvents = {
    EventEntry{SlavingRateUpDown, EventKind::Change,
               [](App& app, int position) {
                 // The up-down is built with the limits 1 and 500, both well inside 16 bits, so
                 // the cast loses nothing.
                 app.state.slavingRateToSend = static_cast<std::int16_t>(position);
                 refreshSlavingRateForm(app);
               }},
    EventEntry{SendSlavingRateButton, EventKind::Click,
               [](App& app, int) { sendCommand(app, Command::SetSlavingRate); }},
    EventEntry{SlavingCloseButton, EventKind::Click, [](App& app, int) { closeForm(app, kForm); }},
    EventEntry{0, EventKind::Close, [](App& app, int) { closeForm(app, kForm); }},
};

}  // namespace

// The span points into an array of static storage, so it stays valid for the whole run.
std::span<const ControlSpec> slavingRateFormControls() {
  return kControls;
}

// The form must already be registered, because the result of findForm is dereferenced at once.
void designSlavingRateForm(App& app) {
  NavState& s = app.state;
  addFormControls(app, *findForm(app, kForm));
  // Drops a value left unsent at an earlier opening. This goes before the next two calls, which
  // read the pending rate.
  s.slavingRateToSend = s.slavingRate;
  app.kit.setUpDownPosition(kForm, SlavingRateUpDown, s.slavingRateToSend);
  // Called outright, so the labels are right whether or not setting the position raises a change
  // event.
  refreshSlavingRateForm(app);
}

void slavingRateFormEvent(App& app, int controlId, EventKind event, int value) {
  answerEvent(kEvents, app, controlId, event, value);
}

// Takes everything from app.state, so it can be repeated whenever either rate changes.
void refreshSlavingRateForm(App& app) {
  const NavState& s = app.state;
  app.kit.setText(kForm, SlavingRateLabel, slavingRateSettingText(s.slavingRate));
  app.kit.setText(kForm, SlavingRateToSendLabel, slavingRateSettingText(s.slavingRateToSend));
}

}  // namespace uhm
