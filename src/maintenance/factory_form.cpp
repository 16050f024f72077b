// The factory setup form: serial numbers programmed into the uRT / uMK and the uBX, and their
// EEPROM record areas cleared. Each action asks first: one slip of the mouse would otherwise
// overwrite a serial number or wipe a device's history for good.
#include <array>

#include "core/form_events.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "link/commands.h"
#include "maintenance/data_form_text.h"
#include "maintenance/maintenance_form_builders.h"
#include "maintenance/maintenance_form_controls.h"
#include "maintenance/maintenance_forms.h"

namespace uhm {
namespace {

using namespace form;

// The form is looked up by this name in every kit call, in findForm and in closeForm, so the
// handlers hold no pointer to a form that may have closed.
constexpr std::string_view kForm = kFactoryForm;

// clang-format off
constexpr std::array kControls = {
    frame(UrtSerialFrame, cells(2.5, 1, 22, 4.75), "uRT / uMK Serial Number"),
    frame(UrtClearingFrame, cells(27, 1, 32.5, 4.75), "uRT / uMK EEPROM Clearing"),
    frame(UbxSerialFrame, cells(2.5, 6.4375, 22, 4.75), "uBX Serial Number"),
    frame(UbxClearingFrame, cells(27, 6.4375, 32.5, 4.75), "uBX EEPROM Clearing"),
    label(UrtSerialCaption, cells(4.75, 2.5, 7, 1), "New Value"),
    valueLabel(UrtSerialToSendLabel, cells(5, 3.5, 6.5, 1)),
    upDown(UrtSerialUpDown, cells(12.5, 2.875, 2.125, 2.25), 0, 5000),
    button(SendUrtSerialButton, cells(16, 3.25, 6, 1.5), "Send"),
    label(PowerUpCaption, cells(27.5, 2.25, 11.5, 1), "Power-up Records"),
    button(ClearPowerUpButton, cells(30.5, 3.25, 6, 1.5), "Clear"),
    label(UrtOffsetsCaption, cells(39.5, 2.25, 8.5, 1), "Offsets"),
    button(ClearUrtOffsetsButton, cells(41, 3.25, 6, 1.5), "Clear"),
    label(BiasRecordsCaption, cells(50, 2.25, 8.5, 1), "Bias Records"),
    button(ClearBiasRecordsButton, cells(51.5, 3.25, 6, 1.5), "Clear"),
    label(UbxSerialCaption, cells(4.75, 7.9375, 7, 1), "New Value"),
    valueLabel(UbxSerialToSendLabel, cells(5, 8.9375, 6.5, 1), "021"),
    upDown(UbxSerialUpDown, cells(12.5, 8.3125, 2.125, 2.25), 0, 5000),
    button(SendUbxSerialButton, cells(16, 8.6875, 6, 1.5), "Send"),
    label(HoursRunCaption, cells(27.5, 7.6875, 11.5, 1), "Hours Run"),
    button(ClearHoursRunButton, cells(30.5, 8.6875, 6, 1.5), "Clear"),
    label(UbxOffsetsCaption, cells(39.5, 7.6875, 8.5, 1), "Offsets"),
    button(ClearUbxOffsetsButton, cells(41, 8.6875, 6, 1.5), "Clear"),
    button(FactoryCloseButton, cells(52, 16.25, 8.5, 2), "Close"),
};
// clang-format on

// Yes, and the form still there when the answer comes (frames and timers run while the box
// is open; a shutdown may have closed the form under it).
bool confirmed(App& app, const std::string& question) {
  const BoxAnswer answer =
      app.kit.messageBox(kForm, "{!}" + question, "Think First!", BoxButtons::YesNo);
  // The answer by itself is not enough: a Yes for a form that has gone is treated as No, so
  // nothing is sent for it.
  return answer == BoxAnswer::Yes && app.kit.formExists(kForm);
}

// No value is passed with the command. The serial number to program waits in app.state, where the
// up-down handlers put it, so a caller must have it there before calling this.
void sendIfConfirmed(App& app, Command command, const std::string& question) {
  if (confirmed(app, question)) sendCommand(app, command);
}

// The serial numbers read as they are programmed: at least three digits.
std::string serialText(std::int32_t serial) {
  // The labels and the confirmation questions share this helper, so the operator is asked about a
  // number written just as it appears beside the Send button.
  return threeDigitText(serial);
}

// Handlers are matched by control id and event kind. They capture nothing, so whatever they need
// has to come from App. The last entry has control id 0 and answers the Close event, doing the
// same as the Close button.
const std::array kEvents = {
    EventEntry{UrtSerialUpDown, EventKind::Change,
               [](App& app, int position) {
                 // Turning the up-down changes just the pending number, which its range keeps
                 // between 0 and 5000. The device is not touched until Send is pressed and the
                 // question answered with Yes.
                 app.state.urtSerialToSend = position;
                 app.kit.setText(kForm, UrtSerialToSendLabel, serialText(position));
               }},
    EventEntry{UbxSerialUpDown, EventKind::Change,
               [](App& app, int position) {
                 // The uBX number has its own field, so setting one device's number leaves the
                 // other's as it was.
                 app.state.ubxSerialToSend = position;
                 app.kit.setText(kForm, UbxSerialToSendLabel, serialText(position));
               }},
    EventEntry{SendUrtSerialButton, EventKind::Click,
               [](App& app, int) {
                 // The question names both the number and the device, because the form has two
                 // Send buttons that look alike.
                 sendIfConfirmed(app, Command::SetUrtSerialNumber,
                                 "Program serial number " + serialText(app.state.urtSerialToSend) +
                                     " into the uRT / uMK?");
               }},
    EventEntry{SendUbxSerialButton, EventKind::Click,
               [](App& app, int) {
                 sendIfConfirmed(app, Command::SetUbxSerialNumber,
                                 "Program serial number " + serialText(app.state.ubxSerialToSend) +
                                     " into the uBX?");
               }},
    EventEntry{ClearPowerUpButton, EventKind::Click,
               [](App& app, int) {
                 // The questions for the two record lists add that the records cannot be
                 // recovered. Those for offsets and hours run ask without that warning.
                 sendIfConfirmed(app, Command::ClearPowerUpRecords,
                                 "Clear the power-up records of the uRT / uMK?|They cannot be "
                                 "recovered.");
               }},
    EventEntry{ClearUrtOffsetsButton, EventKind::Click,
               [](App& app, int) {
                 // The uRT / uMK and the uBX each have their own command for clearing offsets, so
                 // this one must stay paired with the left-hand device's button and wording.
                 sendIfConfirmed(app, Command::ClearUrtOffsets,
                                 "Clear the offsets stored in the uRT / uMK?");
               }},
    EventEntry{ClearBiasRecordsButton, EventKind::Click,
               [](App& app, int) {
                 sendIfConfirmed(app, Command::ClearBiasRecords,
                                 "Clear the bias records of the uRT / uMK?|They cannot be "
                                 "recovered.");
               }},
    EventEntry{ClearHoursRunButton, EventKind::Click,
               [](App& app, int) {
                 // Hours run are cleared in the uBX, the power-up and bias records in the uRT /
                 // uMK.
                 sendIfConfirmed(app, Command::ClearUbxHoursRun, "Clear the hours run of the uBX?");
               }},
    EventEntry{ClearUbxOffsetsButton, EventKind::Click,
               [](App& app, int) {
                 sendIfConfirmed(app, Command::ClearUbxOffsets,
                                 "Clear the offsets stored in the uBX?");
               }},
    EventEntry{FactoryCloseButton, EventKind::Click, [](App& app, int) { closeForm(app, kForm); }},
    EventEntry{0, EventKind::Close, [](App& app, int) { closeForm(app, kForm); }},
};

}  // namespace

// The span points into a constexpr array of static lifetime, so it stays valid after the call.
std::span<const ControlSpec> factoryFormControls() {
  return kControls;
}

// The controls are added first because the later calls set positions and texts on them. The form
// must already be findable under kForm, since the result of the lookup is used directly.
void designFactoryForm(App& app) {
  NavState& s = app.state;
  addFormControls(app, *findForm(app, kForm));
  // A serial number the device reports as not set (-1) starts from 0.
  s.urtSerialToSend = s.urtSerialNumber == -1 ? 0 : s.urtSerialNumber;
  // The pending number is reset each time the form is designed, so a number dialled earlier but
  // not sent is dropped.
  s.ubxSerialToSend = s.ubxSerialNumber == -1 ? 0 : s.ubxSerialNumber;
  // The up-downs start at the pending numbers, so the first click steps from the device's present
  // serial number: from 21 it goes to a neighbour of 21, not of 0.
  app.kit.setUpDownPosition(kForm, UrtSerialUpDown, s.urtSerialToSend);
  app.kit.setUpDownPosition(kForm, UbxSerialUpDown, s.ubxSerialToSend);
  // The labels are written here as well, so they are right whether or not setting a position
  // raises a Change event.
  app.kit.setText(kForm, UrtSerialToSendLabel, serialText(s.urtSerialToSend));
  app.kit.setText(kForm, UbxSerialToSendLabel, serialText(s.ubxSerialToSend));
}

// All the behaviour is in kEvents: a new control needs an entry there, and this function stays as
// it is.
void factoryFormEvent(App& app, int controlId, EventKind event, int value) {
  answerEvent(kEvents, app, controlId, event, value);
}

}  // namespace uhm
