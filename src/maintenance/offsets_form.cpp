// "EEPROM Sensor Offsets in uRT": the offsets the uRT applies to the uHM and NSG headings it
// receives, and the zeroing of the uHM's alignment to the uRT.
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

// Every lookup of the form goes through this name, including the check that it is still open after
// a question.
constexpr std::string_view kForm = kOffsetsForm;

// clang-format off
constexpr std::array kControls = {
    frame(UhmOffsetFrame, cells(2, 0.75, 48.5, 6), "uHM Heading Sensor Offset (Applied in uRT to received uHM heading)"),
    frame(NsgOffsetFrame, cells(2, 7.5, 48.5, 6), "North-seeking Gyro Heading Offset (Applied in uRT to received NSG heading)"),
    frame(AlignmentFrame, cells(2, 14.25, 35, 6), "uHM alignment to uRT / NSG"),
    label(UhmOffsetCurrentCaption, cells(4, 2.75, 17, 1), "Existing offset in EEPROM"),
    valueLabel(UhmOffsetLabel, cells(7.5, 4.0625, 6.75, 1.25)),
    label(UhmOffsetDegrees, cells(14.5, 4.3125, 5.25, 1.125), "degrees"),
    label(UhmOffsetToSendCaption, cells(27, 2.5, 18, 1), "New offset to send to uRT"),
    valueLabel(UhmOffsetToSendLabel, cells(26, 4, 6.75, 1.25)),
    upDown(UhmOffsetToSendUpDown, cells(33.5, 3.75, 2.125, 1.75), -1799, 1800),
    button(SendUhmOffsetButton, cells(37, 3.875, 9.5, 1.5), "Send to uRT"),
    label(NsgOffsetCurrentCaption, cells(4, 9.5, 17, 1), "Existing offset in EEPROM"),
    valueLabel(NsgOffsetLabel, cells(7.5, 10.75, 6.75, 1.25)),
    label(NsgOffsetDegrees, cells(14.5, 11, 5.25, 1.125), "degrees"),
    label(NsgOffsetToSendCaption, cells(27, 9.25, 18, 1), "New offset to send to uRT"),
    valueLabel(NsgOffsetToSendLabel, cells(26, 10.75, 6.75, 1.25)),
    upDown(NsgOffsetToSendUpDown, cells(33.5, 10.5, 2.125, 1.75), -1799, 1800),
    button(SendNsgOffsetButton, cells(37, 10.625, 9.5, 1.5), "Send to uRT"),
    label(HeadingErrorCaption, cells(5.5, 16.25, 13.5, 1), "Current error (uRT-uHM)"),
    valueLabel(HeadingErrorLabel, cells(7.5, 17.5, 6.75, 1.25), "0"),
    label(HeadingErrorDegrees, cells(15, 17.75, 5.25, 1.125), "degrees"),
    label(ZeroErrorCaption, cells(23, 15.5, 12, 1.75), "Send offset to uRT to zero error"),
    button(ZeroErrorButton, cells(24, 17.25, 9.5, 1.5), "Send to uRT"),
    button(OffsetsCloseButton, cells(40, 18, 10.5, 2), "Close Window"),
};
// clang-format on

// The uHM is aligned by sending the present error as its new offset: the existing offset is
// not added. It goes into the uRT's EEPROM, so the operator confirms the value first; frames
// keep arriving while the box is open, and the value asked about is the value sent.
void zeroAlignment(App& app) {
  NavState& s = app.state;
  // The error in degrees is rounded to tenths and brought into -1799 to 1800, the up-down's own
  // range: 181.2 becomes 1812, then -1788, or -178.8 degrees. One wrap is enough for errors within
  // a full turn. The source is urtZeroingError, while the form's error label shows
  // urtHeadingError, so the question has to spell out the figure that will be sent.
  const std::int32_t offset = zeroingOffset(s.urtZeroingError);
  const BoxAnswer answer =
      app.kit.messageBox(kForm, "{!}Send offset " + offsetText(offset) + " to the uRT?",
                         "Think First!", BoxButtons::YesNo);
  // On No, or when the form has gone, state is still untouched, so the offset the operator had
  // dialled in remains the one to send.
  if (answer != BoxAnswer::Yes || !app.kit.formExists(kForm)) return;
  // This must come before sendCommand, which is given no value of its own. The ordinary Send
  // button uses the same field.
  s.urtUhmHeadingOffsetToSend = offset;
  sendCommand(app, Command::SetUhmHeadingOffset);
  // The label and the up-down are brought into line with what was sent, so the next click steps
  // from that value. The existing offset is left alone here: its label changes when
  // urtUhmHeadingOffset does.
  app.kit.setText(kForm, UhmOffsetToSendLabel, offsetText(s.urtUhmHeadingOffsetToSend));
  app.kit.setUpDownPosition(kForm, UhmOffsetToSendUpDown, s.urtUhmHeadingOffsetToSend);
}

// The two Send buttons transmit the dialled value at once. The zeroing button goes through a
// question, because its value is computed and not yet on the form when it is pressed.
const std::array kEvents = {
    EventEntry{UhmOffsetToSendUpDown, EventKind::Change,
               [](App& app, int position) {
                 // Positions are tenths of a degree, so 125 is 12.5 degrees. The range of -1799 to
                 // 1800 holds each tenth of a full turn once: -180.0 is left out because it is the
                 // same direction as 180.0.
                 app.state.urtUhmHeadingOffsetToSend = position;
                 refreshOffsetsForm(app);
               }},
    EventEntry{NsgOffsetToSendUpDown, EventKind::Change,
               [](App& app, int position) {
                 // The gyro offset has its own pending field and command, so either offset can be
                 // changed without sending the other.
                 app.state.urtNsgHeadingOffsetToSend = position;
                 refreshOffsetsForm(app);
               }},
    EventEntry{SendUhmOffsetButton, EventKind::Click,
               [](App& app, int) { sendCommand(app, Command::SetUhmHeadingOffset); }},
    EventEntry{SendNsgOffsetButton, EventKind::Click,
               [](App& app, int) { sendCommand(app, Command::SetNsgHeadingOffset); }},
    EventEntry{ZeroErrorButton, EventKind::Click, [](App& app, int) { zeroAlignment(app); }},
    EventEntry{OffsetsCloseButton, EventKind::Click, [](App& app, int) { closeForm(app, kForm); }},
    EventEntry{0, EventKind::Close, [](App& app, int) { closeForm(app, kForm); }},
};

}  // namespace

// The caller gets a view of the static table, not a copy.
std::span<const ControlSpec> offsetsFormControls() {
  return kControls;
}

// The form must be findable under kForm before this runs, and its controls are added before
// anything is set on them.
void designOffsetsForm(App& app) {
  NavState& s = app.state;
  addFormControls(app, *findForm(app, kForm));
  // Both pending offsets start from the existing ones, so sending without adjustment changes
  // nothing in the uRT. A value dialled in earlier but not sent is lost here.
  s.urtUhmHeadingOffsetToSend = s.urtUhmHeadingOffset;
  s.urtNsgHeadingOffsetToSend = s.urtNsgHeadingOffset;
  // Without this the first click would step from the up-down's own starting position and replace
  // the pending offset with a value near that.
  app.kit.setUpDownPosition(kForm, UhmOffsetToSendUpDown, s.urtUhmHeadingOffsetToSend);
  app.kit.setUpDownPosition(kForm, NsgOffsetToSendUpDown, s.urtNsgHeadingOffsetToSend);
  // The last step fills all five value labels, so the form is complete before the first display
  // tick.
  refreshOffsetsForm(app);
}

void offsetsFormEvent(App& app, int controlId, EventKind event, int value) {
  answerEvent(kEvents, app, controlId, event, value);
}

// Called by the display tick and by both up-down handlers. It copies state to labels and changes
// no state, so it may run at any time while the form is open, even with the zeroing question
// showing.
void refreshOffsetsForm(App& app) {
  const NavState& s = app.state;
  app.kit.setText(kForm, UhmOffsetLabel, offsetText(s.urtUhmHeadingOffset));
  app.kit.setText(kForm, UhmOffsetToSendLabel, offsetText(s.urtUhmHeadingOffsetToSend));
  app.kit.setText(kForm, NsgOffsetLabel, offsetText(s.urtNsgHeadingOffset));
  app.kit.setText(kForm, NsgOffsetToSendLabel, offsetText(s.urtNsgHeadingOffsetToSend));
  // The error is a float in degrees, unlike the offsets above, which are whole tenths. It is
  // written with two decimals, so a remaining error too small for an offset step can still be
  // seen.
  app.kit.setText(kForm, HeadingErrorLabel, headingErrorText(s.urtHeadingError));
}

}  // namespace uhm
