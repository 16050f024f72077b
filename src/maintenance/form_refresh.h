// Live refresh of the maintenance forms, run by the display tick while each form is open.
#pragma once

#include "core/app.h"

namespace uhm {

void refreshOffsetsForm(App& app);
void refreshLatitudeForm(App& app);
void refreshBiasForm(App& app);
void refreshSlavingRateForm(App& app);
void refreshBiasDataForm(App& app);
void refreshEepromForm(App& app);

}  // namespace uhm
