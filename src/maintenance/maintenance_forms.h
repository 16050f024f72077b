// The maintenance forms the System Setup form opens (by their registered names): the parameter
// forms, the EEPROM dump, the bias measurement and the factory setup.
#pragma once

#include <span>

#include "core/app.h"

namespace uhm {

// --- the forms' registry routines ---
// "Measure Bias": the live bias data over the main window (once), then the measurement form.
void openBiasMeasurement(App& app);
std::span<const ControlSpec> biasFormControls();
std::span<const ControlSpec> latitudeFormControls();
std::span<const ControlSpec> slavingRateFormControls();
std::span<const ControlSpec> offsetsFormControls();
std::span<const ControlSpec> eepromFormControls();
std::span<const ControlSpec> measureBiasFormControls();
std::span<const ControlSpec> biasDataFormControls();
std::span<const ControlSpec> factoryFormControls();

void designBiasForm(App& app);
void designLatitudeForm(App& app);
void designSlavingRateForm(App& app);
void designOffsetsForm(App& app);
void designEepromForm(App& app);
void designFactoryForm(App& app);

void biasFormEvent(App& app, int controlId, EventKind event, int value);
void latitudeFormEvent(App& app, int controlId, EventKind event, int value);
void slavingRateFormEvent(App& app, int controlId, EventKind event, int value);
void offsetsFormEvent(App& app, int controlId, EventKind event, int value);
void eepromFormEvent(App& app, int controlId, EventKind event, int value);
void measureBiasFormEvent(App& app, int controlId, EventKind event, int value);
void biasDataFormEvent(App& app, int controlId, EventKind event, int value);
void factoryFormEvent(App& app, int controlId, EventKind event, int value);

}  // namespace uhm
