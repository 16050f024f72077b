// A started program with its output port set to open by itself, ready for a heading
// calibration: the uHM can be made to flow and the calibration form opened as from Setup.
#pragma once

#include <gtest/gtest.h>

#include "calibration/heading_calibration.h"
#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "setup/setup_form_controls.h"
#include "test_app.h"

namespace uhm::test {

class CalibrationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    t.app->settings.outputAutoStart = kSettingOn;
    t.storeSettings();
    t.start();
    t.openSensorLink();
  }
  // The uHM flowing and on display, as a calibration needs it.
  void goodUhm() {
    t.state().linkState = LinkState::Flowing;
    t.state().headingState = HeadingState::Magnetic;
    updateUhmGood(*t.app);
  }
  void openCalibration() {
    goodUhm();
    t.kit.click(kMainForm, SetupButton);
    t.kit.click(kSetupForm, CalibrateUhmButton);
  }

  TestApp t;
};

}  // namespace uhm::test
