// "Setup FOG Bias": the factory and user bias the uRT / uMK keeps, each beside the value to
// send, and which of them the device applies.
#include <array>
#include <cmath>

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

constexpr std::string_view kForm = kBiasForm;

// The up-downs move in tenths of °/hr; the values are hundredths.
constexpr int kBiasPerStep = 10;

// clang-format off
constexpr std::array kControls = {
    frame(FactoryBiasFrame, cells(1.5, 14.75, 44, 7.25), "Factory Bias Settings"),
    frame(UserBiasFrame, cells(1.5, 22.5, 44, 7.25), "User Bias Settings"),
    notesTitle(BiasNotesTitle),
    noteNumber(BiasNoteNumberFirst + 0, 0),
    noteNumber(BiasNoteNumberFirst + 1, 1),
    noteNumber(BiasNoteNumberFirst + 2, 2),
    noteNumber(BiasNoteNumberFirst + 3, 3),
    noteNumber(BiasNoteNumberFirst + 4, 4),
    noteText(BiasNoteFirst + 0, 0, 2.125, "The uRT / uMK Bias setting is used to remove the effects of the the sensor's internal drift from the uRT / uMK readings."),
    noteText(BiasNoteFirst + 1, 1, 2.125, "The value entered should be established by measuring the actual Bias under operating conditions (Measure Bias function)."),
    noteText(BiasNoteFirst + 2, 2, 2.125, "There are two values that can be programmed (User bias and Factory bias).  Operators can select either to apply to readings."),
    noteText(BiasNoteFirst + 3, 3, 2, "Once you have adjusted the value below, click 'Send Bias Value' to transmit the setting to the uRT / uMK where it is stored."),
    noteText(BiasNoteFirst + 4, 4, 2, "Confirm that the new Bias value is updated in the 'Current Value' box once the command has been sent."),
    // factory bias
    label(FactoryCurrentCaption, cells(4.5, 16, 9.75, 0.875), "Current value"),
    label(FactoryToSendCaption, cells(17.5, 16, 9.75, 0.875), "Value to Send"),
    valueLabel(FactoryBiasLabel, cells(4.375, 17, 10, 1.125)),
    valueLabel(FactoryBiasToSendLabel, cells(17.25, 17, 10.25, 1.125)),
    upDown(FactoryBiasUpDown, cells(28.25, 16, 2.125, 2.625), -3200, 3200),
    multiLineButton(SendFactoryBiasButton, cells(32.25, 16.375, 10.5, 2), "Send Bias|Value"),
    multiLineButton(SelectFactoryBiasButton, cells(4, 19.125, 10.5, 2), "Select|Factory Bias"),
    light(FactorySelectedLight, 15.75, 19.75),
    label(FactorySelectedCaption, cells(17.75, 19.25, 8, 1.75), "Factory Bias|Selected"),
    // user bias
    label(UserCurrentCaption, cells(4.5, 23.75, 9.75, 0.875), "Current value"),
    label(UserToSendCaption, cells(17.5, 23.75, 9.75, 0.875), "Value to Send"),
    valueLabel(UserBiasLabel, cells(4.25, 24.75, 10, 1.125)),
    valueLabel(UserBiasToSendLabel, cells(17.25, 24.75, 10.25, 1.125)),
    upDown(UserBiasUpDown, cells(28.25, 23.75, 2.125, 2.625), -3200, 3200),
    multiLineButton(SendUserBiasButton, cells(32.25, 24.125, 10.5, 2), "Send Bias|Value"),
    multiLineButton(SelectUserBiasButton, cells(4, 26.875, 10.5, 2), "Select|User Bias"),
    light(UserSelectedLight, 15.75, 27.5),
    label(UserSelectedCaption, cells(17.75, 27, 8, 1.75), "User Bias|Selected"),
    multiLineButton(BiasOffButton, cells(4, 30.375, 10.5, 2), "Turn Off Bias|Correction"),
    multiLineButton(BiasCloseButton, cells(32.5, 30.375, 10.5, 2), "Close|Window"),
};
// clang-format on

// The up-down's step nearest a bias (an exact half step goes to the even step: -5 is 0).
int upDownStep(std::int16_t hundredths) {
  // The division is done in floating point so that nearbyint has a fraction to round; an integer
  // division would cut it off. With the default rounding mode 127 gives 12.7 and so step 13, 15
  // gives 1.5 and so 2, and 25 gives 2.5 and so 2 as well.
  return static_cast<int>(std::nearbyint(hundredths / static_cast<double>(kBiasPerStep)));
}

// The command is sent without an argument, so the choice has to stand in the state before
// sendCommand runs. 0 turns the correction off, 1 selects the factory bias and 2 the user bias,
// the same numbers refreshBiasForm compares biasSelection with.
void select(App& app, std::int16_t selection) {
  app.state.biasSelectionToSend = selection;
  sendCommand(app, Command::SelectBiasCorrection);
}

// Ties a control and a kind of event to its handler; biasFormEvent hands the table to answerEvent.
// The Close entry has control 0 because it belongs to the window itself, and it ends in the same
// closeForm call as the Close button.
const std::array kEvents = {
    EventEntry{FactoryBiasUpDown, EventKind::Change,
               [](App& app, int step) {
                 // The up-down runs from -3200 to 3200, so the product stays within -32000 and
                 // 32000 and fits the 16 bits. A wider range or a larger kBiasPerStep has to keep
                 // below 32767, or the cast would change the value.
                 app.state.factoryBiasToSend = static_cast<std::int16_t>(step * kBiasPerStep);
                 refreshBiasForm(app);
               }},
    EventEntry{UserBiasUpDown, EventKind::Change,
               [](App& app, int step) {
                 // Only the value to send moves here; the current value beside it stays until
                 // userBias itself changes. Nothing is sent before the Send button is clicked.
                 app.state.userBiasToSend = static_cast<std::int16_t>(step * kBiasPerStep);
                 refreshBiasForm(app);
               }},
    EventEntry{SendFactoryBiasButton, EventKind::Click,
               [](App& app, int) { sendCommand(app, Command::SetFactoryBias); }},
    EventEntry{SendUserBiasButton, EventKind::Click,
               [](App& app, int) { sendCommand(app, Command::SetUserBias); }},
    EventEntry{SelectFactoryBiasButton, EventKind::Click, [](App& app, int) { select(app, 1); }},
    EventEntry{SelectUserBiasButton, EventKind::Click, [](App& app, int) { select(app, 2); }},
    EventEntry{BiasOffButton, EventKind::Click, [](App& app, int) { select(app, 0); }},
    EventEntry{BiasCloseButton, EventKind::Click, [](App& app, int) { closeForm(app, kForm); }},
    EventEntry{0, EventKind::Close, [](App& app, int) { closeForm(app, kForm); }},
};

}  // namespace

// The span looks into a constant table that lives as long as the program, so callers may keep it.
std::span<const ControlSpec> biasFormControls() {
  return kControls;
}

// The controls are added first, as the later calls address them by their ids. Both values to send
// start as exact copies of the current ones, so sending without touching the up-down sends the
// same bias again.
void designBiasForm(App& app) {
  NavState& s = app.state;
  addFormControls(app, *findForm(app, kForm));
  s.factoryBiasToSend = s.factoryBias;
  s.userBiasToSend = s.userBias;
  // The position is rounded but the value to send is not: a bias of 127 is shown as it is while
  // the up-down stands at 13. One step up then makes it 14 * 10 = 140, not 137.
  app.kit.setUpDownPosition(kForm, FactoryBiasUpDown, upDownStep(s.factoryBiasToSend));
  app.kit.setUpDownPosition(kForm, UserBiasUpDown, upDownStep(s.userBiasToSend));
  // Both lights start grey before the refresh, which returns without setting them when the
  // selection is outside 0 to 2; they would otherwise have no picture yet.
  app.kit.setPicture(kForm, FactorySelectedLight,
                     app.pictures.lamp(LampColour::Grey, LampSurround::Light));
  app.kit.setPicture(kForm, UserSelectedLight,
                     app.pictures.lamp(LampColour::Grey, LampSurround::Light));
  refreshBiasForm(app);
}

// The value reaches the handlers as their second argument: the up-downs take it as the new step,
// the buttons ignore it.
void biasFormEvent(App& app, int controlId, EventKind event, int value) {
  answerEvent(kEvents, app, controlId, event, value);
}

// Writes the whole form from the state and changes nothing in it, so it can be repeated freely.
// The four texts come before the check of the selection, so they are brought up to date even when
// the lights are not.
void refreshBiasForm(App& app) {
  const NavState& s = app.state;
  app.kit.setText(kForm, FactoryBiasLabel, biasSettingText(s.factoryBias));
  app.kit.setText(kForm, FactoryBiasToSendLabel, biasSettingText(s.factoryBiasToSend));
  app.kit.setText(kForm, UserBiasLabel, biasSettingText(s.userBias));
  app.kit.setText(kForm, UserBiasToSendLabel, biasSettingText(s.userBiasToSend));
  // A selection the device does not define leaves the lights as they are.
  if (s.biasSelection < 0 || s.biasSelection > 2) return;
  // Both lights are set on each pass, so the one selected before goes grey when the other turns
  // green. With selection 0 both are grey.
  const auto lit = [&](bool on) {
    return app.pictures.lamp(on ? LampColour::Green : LampColour::Grey, LampSurround::Light);
  };
  app.kit.setPicture(kForm, FactorySelectedLight, lit(s.biasSelection == 1));
  app.kit.setPicture(kForm, UserSelectedLight, lit(s.biasSelection == 2));
}

}  // namespace uhm
