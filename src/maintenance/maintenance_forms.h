// The maintenance forms the System Setup form opens.
#pragma once

#include "core/app.h"

namespace uhm {

// "Measure Bias": the live bias data over the main window (once), then the measurement form.
void openBiasMeasurement(App& app);
void openBiasForm(App& app);
void openLatitudeForm(App& app);
void openSlavingRateForm(App& app);
void openOffsetsForm(App& app);
void openEepromForm(App& app);
// The factory setup form, by the setup form's accelerator.
void openFactoryForm(App& app);

}  // namespace uhm
