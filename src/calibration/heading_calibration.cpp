#include "calibration/heading_calibration.h"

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

void updateUhmGood(App& app) {
  NavState& s = app.state;
  s.uhmGood = s.linkState == LinkState::Flowing && s.headingState == HeadingState::Magnetic;
}

}  // namespace uhm
