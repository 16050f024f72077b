// The data forms: one per sensor kind (uHM, uRT, uMK), the uBX interface unit's data form and
// its informative modes form. They show what the devices send, raw and in engineering units,
// and are written after every good frame while one is open.
#pragma once

#include "core/app.h"

namespace uhm {

// The value fields of the open sensor data form: red on black while the link is lost, light
// green on black while data flows.
enum class LinkShown { Flowing, Lost };
void showLinkOnDataForms(App& app, LinkShown link);

// Writes the last decoded frame's fields into the open data forms.
void updateDataForms(App& app);

// Opens the uBX modes form (on mode 0, whatever the unit's mode).
void showUbxModesForm(App& app);
// Shows the wiring of primary mode `mode` (0-6) on the modes form; tells the unit nothing.
void selectUbxMode(App& app, int mode);

// --- the forms' registry routines ---
// Each creates its form as a child of the main window, filled from the last frame; a sensor
// form is recorded as the open one.
void showUhmDataForm(App& app);
void showUrtDataForm(App& app);
void showUmkDataForm(App& app);
void showUbxDataForm(App& app);
void designUhmDataForm(App& app);
void designUrtDataForm(App& app);
void designUmkDataForm(App& app);
void designUbxDataForm(App& app);
void designUbxModesForm(App& app);
void uhmDataFormEvent(App& app, int controlId, EventKind event, int value);
void urtDataFormEvent(App& app, int controlId, EventKind event, int value);
void umkDataFormEvent(App& app, int controlId, EventKind event, int value);
void ubxDataFormEvent(App& app, int controlId, EventKind event, int value);
void ubxModesFormEvent(App& app, int controlId, EventKind event, int value);
// A sensor form has gone, by its Close, by "Hide Data" or at shutdown: none is open.
void sensorDataFormClosed(App& app);

}  // namespace uhm
