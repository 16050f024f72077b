// The detailed data forms of the uHM, uRT, uMK and uBX.
#pragma once

#include "core/app.h"

namespace uhm {

// The value fields of the open sensor data form: red on black while the link is lost, light
// green on black while data flows.
enum class LinkShown { Flowing, Lost };
void showLinkOnDataForms(App& app, LinkShown link);

// Writes the last decoded frame's fields into the open data forms.
void updateDataForms(App& app);

// Creates a sensor data form as a child of the main window.
void showDataForm(App& app, DataForm form);
// Creates the uBX data form as a child of the main window.
void showUbxDataForm(App& app);

}  // namespace uhm
