/*
 * Checks the control tables of the data, calibration and main window forms against the forms'
 * sizes, without opening a window. One test walks a list that pairs each table with its width and
 * height, the other does the same for the main window. Both collect ids in a set, where an insert
 * that adds nothing reveals a repeated id. Fixed counts then catch a row that was dropped or
 * added.
 */
#include <gtest/gtest.h>

#include <set>

#include "calibration/calibration_form_layout.h"
#include "display/main_window_controls.h"
#include "maintenance/data_form_layout.h"

namespace uhm {
namespace {

struct FormLayout {
  const char* name;
  std::span<const ControlSpec> fields;
  int width;
  int height;
};

TEST(FormLayoutTest, EveryFieldSitsInsideItsFormOnce) {
  const FormLayout forms[] = {
      {"uHM data", uhmDataFormFields(), kUhmDataFormWidth, kUhmDataFormHeight},
      {"uRT data", urtDataFormFields(), kUrtDataFormWidth, kUrtDataFormHeight},
      {"uMK data", umkDataFormFields(), kUmkDataFormWidth, kUmkDataFormHeight},
      {"uBX data", ubxDataFormFields(), kUbxDataFormWidth, kUbxDataFormHeight},
      {"uBX modes", ubxModesFormFields(), kUbxModesFormWidth, kUbxModesFormHeight},
      {"uHM calibration", headingCalibrationFormFields(), kHeadingCalFormWidth,
       kHeadingCalFormHeight},
      {"uMK calibration", magneticCalibrationFormFields(), kMagCalFormWidth, kMagCalFormHeight},
  };
  for (const FormLayout& form : forms) {
    SCOPED_TRACE(form.name);
    std::set<int> ids;
    for (const ControlSpec& f : form.fields) {
      // Id 0 marks a caption without a control, so it may occur many times and stays out of the
      // set.
      if (f.id != 0) {
        EXPECT_TRUE(ids.insert(f.id).second) << "id " << f.id << " twice";
      }
      EXPECT_GE(f.left, 0) << f.id;
      EXPECT_GE(f.top, 0) << f.id;
      EXPECT_LE(f.left + f.width, form.width) << f.id;
      EXPECT_LE(f.top + f.height, form.height) << f.id;
      if (f.id == 0) {
        EXPECT_FALSE(f.artCaption.empty());  // a caption with no control under it
      }
    }
  }
  // The uRT form repeats the uHM part 200 above the uHM form's numbers; the uMK form the
  // gyro part 196 (boxes) and 185 (lamps) above the uRT form's.
  EXPECT_EQ(urtDataFormFields().size(), 25u + 3u + 41u + 3u);
  EXPECT_EQ(umkDataFormFields().size(), 15u + 41u);
}

TEST(FormLayoutTest, MainWindowControlsSitInsideThePanelOnce) {
  std::set<int> ids;
  for (const ControlSpec& c : mainWindowControls()) {
    // No id is exempt here: a second row with id 0 would fail as a repeat.
    EXPECT_TRUE(ids.insert(c.id).second) << c.id;
    EXPECT_GE(c.left, 0) << c.id;
    EXPECT_LE(c.left + c.width, kMainWindowWidth) << c.id;
    EXPECT_LE(c.top + c.height, kMainWindowHeight) << c.id;
  }
  EXPECT_EQ(ids.size(), 41u);
}

}  // namespace
}  // namespace uhm
