// Opening and closing the data forms, and what each shows when it is created.
#include "maintenance/data_forms.h"

#include "core/form_names.h"
#include "core/form_registry.h"
#include "maintenance/data_form_controls.h"

namespace uhm {
namespace {

// Every lamp of a form grey, as at power-up of the forms.
void greyLamps(App& app, const FormEntry& entry) {
  // Lamps are told from other pictures by their size alone, 11 by 11. A lamp given another size in
  // the control table would not be greyed here.
  for (const ControlSpec& row : entry.controls()) {
    if (row.kind == ControlKind::Picture && row.width == 11 && row.height == 11)
      app.kit.setPicture(entry.name, row.id, app.pictures.lamp(LampColour::Grey));
  }
}

// A sensor form: its controls, grey lamps, empty boxes, the program's version; the boxes red
// straight away when the link is down, since what they will show first is then old.
void designSensorForm(App& app, std::string_view name, int versionLabel) {
  // The name must be a registered form, since the entry is used without a check. The controls are
  // added first because the lamps, the version text and the link colours are all set on them.
  const FormEntry& entry = *findForm(app, name);
  addFormControls(app, entry);
  greyLamps(app, entry);
  app.kit.setText(name, versionLabel, app.state.versionText);
  if (app.state.recoveryDue) showLinkOnDataForms(app, LinkShown::Lost);
}

bool closes(int controlId, EventKind event, int closeButton) {
  // A Close event counts whatever control id comes with it; a Click counts only on the form's own
  // close button.
  return event == EventKind::Close || (event == EventKind::Click && controlId == closeButton);
}

void showSensorForm(App& app, DataForm form) {
  // Recorded before the form is opened, because showLinkOnDataForms finds its form through
  // openDataForm and does nothing while that is None. Set later, a form designed with the link
  // down would miss its red boxes. The values are filled in only if openForm reports success.
  app.state.openDataForm = form;
  if (openForm(app, dataFormName(form))) updateDataForms(app);
}

}  // namespace

void showUhmDataForm(App& app) {
  showSensorForm(app, DataForm::Uhm);
}
void showUrtDataForm(App& app) {
  showSensorForm(app, DataForm::Urt);
}
void showUmkDataForm(App& app) {
  showSensorForm(app, DataForm::Umk);
}

void designUhmDataForm(App& app) {
  // Reset with each new form, so that the value left by an earlier opening does not carry over.
  app.views.uhmPacketTypeShown = 0;
  designSensorForm(app, kUhmDataForm, kUhmFormBase + VersionOffset);
}
void designUrtDataForm(App& app) {
  designSensorForm(app, kUrtDataForm, kUrtFormBase + VersionOffset);
}
void designUmkDataForm(App& app) {
  // The version label has an id of its own here, not base plus VersionOffset as on the other two
  // sensor forms; the close button still follows the common offset.
  designSensorForm(app, kUmkDataForm, UmkVersionLabel);
}

void uhmDataFormEvent(App& app, int controlId, EventKind event, int) {
  if (closes(controlId, event, kUhmFormBase + CloseButtonOffset)) closeForm(app, kUhmDataForm);
}
void urtDataFormEvent(App& app, int controlId, EventKind event, int) {
  if (closes(controlId, event, kUrtFormBase + CloseButtonOffset)) closeForm(app, kUrtDataForm);
}
void umkDataFormEvent(App& app, int controlId, EventKind event, int) {
  if (closes(controlId, event, kUmkFormBase + CloseButtonOffset)) closeForm(app, kUmkDataForm);
}

void sensorDataFormClosed(App& app) {
  // From here on showLinkOnDataForms returns at once instead of colouring controls of a form that
  // has gone.
  app.state.openDataForm = DataForm::None;
}

// ------------------------------------------------------------------ the uBX forms

void showUbxDataForm(App& app) {
  // Beside the main window rather than over it, where the unit's form has always stood.
  if (!openForm(app, kUbxDataForm)) return;
  app.kit.placeForm(kUbxDataForm, 80, 320);
  updateDataForms(app);
}

void designUbxDataForm(App& app) {
  const FormEntry& entry = *findForm(app, kUbxDataForm);
  NavState& s = app.state;
  addFormControls(app, entry);
  greyLamps(app, entry);
  app.kit.setText(kUbxDataForm, BoardSerialBox, "026");
  // Picture 0 is the fallback: a heading mode outside 0 to kUbxModeCount - 1, such as -1, fails
  // the test below and leaves it in place.
  app.kit.setPicture(kUbxDataForm, TerminalBlocksPicture, app.pictures.ubxModes[0]);
  if (s.ubxHeadingMode >= 0 && s.ubxHeadingMode < kUbxModeCount) {
    app.kit.setPicture(kUbxDataForm, TerminalBlocksPicture,
                       app.pictures.ubxModes[static_cast<std::size_t>(s.ubxHeadingMode)]);
  }
  // Holds the mode as the state gives it, even one out of range for which picture 0 is on show.
  app.views.ubxModeShown = s.ubxHeadingMode;
}

void ubxDataFormEvent(App& app, int controlId, EventKind event, int) {
  if (closes(controlId, event, UbxCloseButton)) {
    closeForm(app, kUbxDataForm);
  } else if (event == EventKind::Click && controlId == ShowOtherModesButton) {
    showUbxModesForm(app);
  }
}

void showUbxModesForm(App& app) {
  (void)openForm(app, kUbxModesForm);
}

void designUbxModesForm(App& app) {
  addFormControls(app, *findForm(app, kUbxModesForm));
  // Comes after the controls are added, since it sets the picture and the lamps among them.
  selectUbxMode(app, 0);
}

void selectUbxMode(App& app, int mode) {
  // A mode out of range changes nothing; the check also guards the index into the pictures.
  if (mode < 0 || mode >= kUbxModeCount) return;
  app.kit.setPicture(kUbxModesForm, ModePicture,
                     app.pictures.ubxModes[static_cast<std::size_t>(mode)]);
  // Every lamp is set again, so just one is green and the previous choice need not be remembered.
  // Mode 2 lights FirstModeLamp + 2, which requires the lamp ids to run on in mode order.
  for (int k = 0; k < kUbxModeCount; ++k) {
    app.kit.setPicture(kUbxModesForm, FirstModeLamp + k,
                       app.pictures.lamp(k == mode ? LampColour::Green : LampColour::Grey));
  }
}

void ubxModesFormEvent(App& app, int controlId, EventKind event, int) {
  if (closes(controlId, event, ModesCloseButton)) {
    closeForm(app, kUbxModesForm);
  } else if (event == EventKind::Click && controlId >= FirstSelectButton &&
             controlId < FirstSelectButton + kUbxModeCount) {
    // The select buttons' ids must also be consecutive and in mode order: a click on
    // FirstSelectButton + 3 shows mode 3.
    selectUbxMode(app, controlId - FirstSelectButton);
  }
}

}  // namespace uhm
