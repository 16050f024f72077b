#include "core/form_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "core/form_names.h"
#include "test_app.h"

namespace uhm {
namespace {

TEST(FormRegistryTest, HoldsTwentyTwoFormsWithTheirCaptions) {
  test::TestApp t;
  const App& app = *t.app;
  const auto forms = app.forms.rows;
  EXPECT_EQ(forms.size(), 22u);
  std::set<std::string_view> names;
  for (const FormEntry& form : forms)
    names.insert(form.name);
  EXPECT_EQ(names.size(), 22u);
  EXPECT_EQ(findForm(app, "SECRETSETUP")->caption, "Brenlow Systems uRT / uMK Factory Setup");
  EXPECT_EQ(findForm(app, "UMKCAL")->background, "%uMKCal01");
  EXPECT_EQ(findForm(app, "UBXMODES")->parent, "UHMNAVMAIN");
  EXPECT_EQ(findForm(app, "LUTFILEUTILS")->parent, "UHMCAL");
  EXPECT_EQ(findForm(app, "SERIALPORTS")->parent, "NAVSETUP");
  EXPECT_EQ(findForm(app, "TRENDS")->parent, "UHMNAVMAIN");
  EXPECT_EQ(findForm(app, "SERVICEHISTORY")->parent, "NAVSETUP");
  EXPECT_EQ(findForm(app, "NAVSETUP")->parent, "UHMNAVMAIN");
  EXPECT_EQ(findForm(app, "UHMNAVMAIN")->parent, "");
}

TEST(FormRegistryTest, NamesMatchWithoutRegardToCase) {
  test::TestApp t;
  const App& app = *t.app;
  for (const char* name : {"UHMNAVMAIN", "uhmnavmain", "uHMNavMain", "Urt_Offsets"}) {
    EXPECT_NE(findForm(app, name), nullptr) << name;
  }
  for (const char* name : {"", "UHMNAVMAI", "UHMNAVMAINX", "NOSUCHFORM"}) {
    EXPECT_EQ(findForm(app, name), nullptr) << name;
  }
}

TEST(FormRegistryTest, EventsOfUnknownFormsAreIgnored) {
  test::TestApp t;
  t.start();
  dispatchEvent(*t.app, "NOSUCHFORM", 1070, EventKind::Click, 0);
  dispatchDesign(*t.app, "NOSUCHFORM");
  EXPECT_TRUE(t.kit.formExists(kMainForm));
  // The main window's Exit reached by any spelling of its name.
  dispatchEvent(*t.app, "uHMNavMain", 1070, EventKind::Click, 0);
  EXPECT_FALSE(t.kit.formExists(kMainForm));
}

// Each registered form's table fits its form: every control inside it, every id once, every
// caption of the background that has no control under it written out.
TEST(FormRegistryTest, EveryTableFitsItsForm) {
  test::TestApp t;
  const App& app = *t.app;
  for (const FormEntry& form : app.forms.rows) {
    SCOPED_TRACE(std::string(form.name));
    EXPECT_GT(form.width, 0);
    EXPECT_GT(form.height, 0);
    if (form.controls == nullptr) continue;
    std::set<int> ids;
    for (const ControlSpec& row : form.controls()) {
      if (row.id == 0) {
        EXPECT_FALSE(row.artCaption.empty());
        continue;
      }
      EXPECT_TRUE(ids.insert(row.id).second) << "id " << row.id << " twice";
      EXPECT_GE(row.left, 0) << row.id;
      EXPECT_GE(row.top, 0) << row.id;
      EXPECT_LE(row.left + row.width, form.width) << row.id;
      EXPECT_LE(row.top + row.height, form.height) << row.id;
    }
  }
  // The main window's 41 controls, its palette button and its Trends button; the uRT form repeats
  // the uHM part 200 above the uHM form's numbers, the uMK form the gyro part 196 (boxes) and 185
  // (lamps) above the uRT form's.
  EXPECT_EQ(findForm(app, kMainForm)->controls().size(), 43u);
  // Each sensor form has its Close button and version label besides.
  EXPECT_EQ(findForm(app, kUrtDataForm)->controls().size(), 25u + 3u + 41u + 3u + 2u);
  EXPECT_EQ(findForm(app, kUmkDataForm)->controls().size(), 15u + 41u + 2u);
}

// Opening a form builds its table; the modes form belongs to the main window, so it outlives
// the uBX form it was opened from.
TEST(FormRegistryTest, OpeningAFormBuildsItsTableAndClosingRemovesOnlyItsOwn) {
  test::TestApp t;
  t.start();
  ASSERT_TRUE(openForm(*t.app, kUbxDataForm));
  ASSERT_TRUE(openForm(*t.app, kUbxModesForm));
  EXPECT_FALSE(openForm(*t.app, kUbxDataForm));  // open already
  EXPECT_TRUE(t.kit.controlExists(kUbxDataForm, 6107));
  EXPECT_TRUE(t.kit.controlExists(kUbxModesForm, 6209));
  EXPECT_EQ(t.kit.form(kUbxModesForm)->parent, "UHMNAVMAIN");
  closeForm(*t.app, kUbxDataForm);
  EXPECT_FALSE(t.kit.formExists(kUbxDataForm));
  EXPECT_TRUE(t.kit.formExists(kUbxModesForm));
}

// The fake kit holds the program to its forms' tables: a call naming a control the form does
// not have fails the test; a call on a form that is not open is ignored, as on the real kit.
TEST(FakeKitTest, ACallNamingAControlTheFormLacksFails) {
  test::TestApp t;
  t.start();
  EXPECT_THROW(t.kit.setText(kMainForm, 4242, "x"), std::logic_error);
  EXPECT_THROW(static_cast<void>(t.kit.selection(kMainForm, 4242)), std::logic_error);
  EXPECT_NO_THROW(t.kit.setText(kSetupForm, 4242, "x"));
}

}  // namespace
}  // namespace uhm
