#include "calibration/mag_calibration.h"

#include "core/form_names.h"

namespace uhm {

void advanceMagCalStatus(App& app) {
  MagCalProgress& progress = app.state.magCal;
  if (progress.statusCountdown <= 0) return;
  --progress.statusCountdown;
  if (progress.statusCountdown == 0 && app.kit.formExists(kMagCalForm)) {
    app.kit.setText(kMagCalForm, kMagCalStatusText, "Waiting for User Command");
  }
}

}  // namespace uhm
