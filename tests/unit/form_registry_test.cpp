#include "core/form_registry.h"

#include <gtest/gtest.h>

#include <set>

#include "core/form_names.h"
#include "test_app.h"

namespace uhm {
namespace {

TEST(FormRegistryTest, HoldsNineteenFormsWithTheirCaptions) {
  const auto forms = formRegistry();
  EXPECT_EQ(forms.size(), 19u);
  std::set<std::string_view> names;
  for (const FormEntry& form : forms)
    names.insert(form.name);
  EXPECT_EQ(names.size(), 19u);
  EXPECT_EQ(findForm("SECRETSETUP")->caption, "Brenlow Systems uRT / uMK Factory Setup");
  EXPECT_EQ(findForm("UMKCAL")->background, "%uMKCal01");
  EXPECT_EQ(findForm("UBXMODES")->parent, "UBXDATA");
  EXPECT_EQ(findForm("LUTFILEUTILS")->parent, "UHMCAL");
  EXPECT_EQ(findForm("NAVSETUP")->parent, "UHMNAVMAIN");
  EXPECT_EQ(findForm("UHMNAVMAIN")->parent, "");
}

TEST(FormRegistryTest, NamesMatchWithoutRegardToCase) {
  for (const char* name : {"UHMNAVMAIN", "uhmnavmain", "uHMNavMain", "Urt_Offsets"}) {
    EXPECT_NE(findForm(name), nullptr) << name;
  }
  for (const char* name : {"", "UHMNAVMAI", "UHMNAVMAINX", "NOSUCHFORM"}) {
    EXPECT_EQ(findForm(name), nullptr) << name;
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

}  // namespace
}  // namespace uhm
