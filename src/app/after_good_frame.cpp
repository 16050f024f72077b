#include "app/after_good_frame.h"

#include "calibration/heading_calibration.h"
#include "calibration/lut_transfer.h"
#include "calibration/mag_calibration.h"
#include "core/form_names.h"
#include "display/alarms.h"
#include "display/main_display.h"
#include "maintenance/data_forms.h"
#include "protocol/frame_types.h"

namespace uhm {

void afterGoodFrame(App& app, std::uint8_t type, const FrameEffects& effects) {
  NavState& s = app.state;
  switch (type) {
    case kLookUpTable:
      receiveLookUpTable(app);
      break;
    case kUmkCalTable:
      umkCalPlotUpdate(app);
      break;
    case kUmkCalStatus:
      umkCalStatusUpdate(app);
      break;
    default:
      break;
  }
  if (effects.recovered) {
    updateMainDisplay(app);
    showLinkOnDataForms(app, LinkShown::Flowing);
  }
  drawPanelLamps(app);
  updateSystemAlarm(app);
  if (s.openDataForm != DataForm::None || app.kit.formExists(kUbxDataForm)) updateDataForms(app);
  // Only a frame with a heading is a sample: a page or a table record read during a swing
  // would file the last heading at its own, later arrival.
  if (effects.newHeading) {
    takeCalibrationSample(app);  // only while acquiring or verifying
    app.trends.record(app.clock.monotonicMilliseconds(), s);
  }
}

ReceiveResult receiveAndDispatch(App& app) {
  const ReceivedFrame received = receiveFrames(app);
  if (received.result == kGoodFrame) afterGoodFrame(app, received.type, received.effects);
  return received.result;
}

}  // namespace uhm
