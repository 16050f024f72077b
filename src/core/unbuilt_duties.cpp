// Duties of subsystems that are not built yet. Each keeps its place in the start-up, the timer
// schedule and the shutdown, and does nothing for now; when its subsystem is built, the body
// moves to that subsystem's own file and leaves this list.
#include "calibration/heading_calibration.h"
#include "calibration/lut_transfer.h"
#include "calibration/mag_calibration.h"
#include "maintenance/form_refresh.h"
#include "maintenance/maintenance_forms.h"

namespace uhm {

// Maintenance forms.
void openBiasMeasurement(App&) {}
void openBiasForm(App&) {}
void openLatitudeForm(App&) {}
void openSlavingRateForm(App&) {}
void openOffsetsForm(App&) {}
void openEepromForm(App&) {}
void openFactoryForm(App&) {}
void refreshOffsetsForm(App&) {}
void refreshLatitudeForm(App&) {}
void refreshBiasForm(App&) {}
void refreshSlavingRateForm(App&) {}
void refreshBiasDataForm(App&) {}
void refreshEepromForm(App& app) {
  // The lists are filled again only when a record has come in since the last filling.
  if (!app.state.eepromNewData) return;
  app.state.eepromNewData = false;
}

// Calibration.
void openMagCalibration(App&) {}
void umkCalTableUpdate(App&) {}
void umkCalPlotUpdate(App&) {}
void umkCalStatusUpdate(App&) {}

}  // namespace uhm
