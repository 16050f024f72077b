// The kit of the headless program: what it says goes to its output, and it keeps what the
// program wrote so that it reads it back.
#include "platform/headless_kit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace uhm {
namespace {

class HeadlessKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    kit = std::make_unique<HeadlessKit>(out);
    ASSERT_TRUE(kit->createForm({"MAIN", "main", "", 800, 600, ""}));
    kit->addControl("MAIN", form::listBox(1, form::pixels(0, 0, 100, 40), "first line"));
    kit->addControl("MAIN", form::upDown(2, form::pixels(0, 0, 10, 10), -5, 5));
    kit->addControl("MAIN", form::label(3, form::pixels(0, 0, 10, 10), "caption"));
  }
  void TearDown() override { std::fclose(out); }
  std::string said() {
    std::fflush(out);
    std::rewind(out);
    std::string text;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out))
      text += static_cast<char>(c);
    return text;
  }
  std::FILE* out = nullptr;
  std::unique_ptr<HeadlessKit> kit;
};

TEST_F(HeadlessKitTest, BoxesAreSaidOnItsOutputAndListsAreKeptAsData) {
  // The program says its status lines itself, from its log: a list is only counted here.
  kit->addListLine("main", 1, "12:00:01 uRT detected as datasource");
  EXPECT_EQ(kit->listLineCount("MAIN", 1), 1);
  // Nobody is there to answer: a question is a No, a notice an OK.
  EXPECT_EQ(kit->messageBox("MAIN", "{!}Port open failed!|Check the cable.", "uHM Navigation",
                            BoxButtons::YesNo),
            BoxAnswer::No);
  EXPECT_EQ(kit->messageBox("MAIN", "Done", "Info", BoxButtons::Ok), BoxAnswer::Ok);
  EXPECT_EQ(said(),
            "[uHM Navigation] Warning: Port open failed! Check the cable.\n"
            "[Info] Done\n");
}

TEST_F(HeadlessKitTest, WhatTheProgramWroteReadsBack) {
  EXPECT_EQ(kit->text("MAIN", 3), "caption");
  kit->setText("MAIN", 3, "changed");
  EXPECT_EQ(kit->text("main", 3), "changed");
  kit->setUpDownPosition("MAIN", 2, 9);  // kept in its range
  EXPECT_EQ(kit->upDownPosition("MAIN", 2), 5);
  kit->setChecked("MAIN", 3, true);
  EXPECT_TRUE(kit->checked("MAIN", 3));
  EXPECT_EQ(kit->text("MAIN", 99), "");
  EXPECT_EQ(kit->text("NOFORM", 3), "");
  EXPECT_NE(kit->loadPicture("%GRNLED"), kit->loadPicture("%GRNLED"));
  EXPECT_TRUE(kit->formExists("main"));
  EXPECT_NE(kit->windowHandle("MAIN"), 0u);
}

}  // namespace
}  // namespace uhm
