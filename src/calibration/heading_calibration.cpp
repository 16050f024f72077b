#include "calibration/heading_calibration.h"

#include "core/form_names.h"

namespace uhm {

namespace {
constexpr std::int32_t kReferenceLifetimeSeconds = 5;
}

void ageReferenceHeading(App& app) {
  ReferenceHeading& reference = app.state.referenceHeading;
  if (reference.age >= kReferenceLifetimeSeconds) return;
  ++reference.age;
  if (reference.age == kReferenceLifetimeSeconds) {
    reference.valid = 0;
    reference.heading = 0.0f;
  }
}

void openHeadingCalibration(App& app) {
  if (!app.state.uhmGood) {
    app.kit.messageBox(kSetupForm,
                       "{!}You can't carry out an uHM Calibraion unless you have good uHM "
                       "Data!||There is no communications with the uHM - so please check||"
                       "Serial cable connections or the selected Serial Port and its Baud Rate.",
                       "No uHM Data so Calibration Disabled!", BoxButtons::Ok);
    return;
  }
  startHeadingCalibration(app);
}

void updateUhmGood(App& app) {
  NavState& s = app.state;
  s.uhmGood = s.linkState == LinkState::Flowing && s.headingState == HeadingState::Magnetic;
}

}  // namespace uhm
