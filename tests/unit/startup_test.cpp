/*
 * Runs the whole start-up and shutdown against a fake window kit and checks what they leave
 * behind: library, fonts, main window, controls and timers, then the order in which Exit takes
 * things down. Each test builds its own TestApp, and whatever should influence the start is
 * changed before start() runs. Results are read back from the kit's records, the program state and
 * a journal of calls.
 */
#include "app/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/form_names.h"
#include "core/schedule.h"
#include "display/main_window_controls.h"
#include "test_app.h"

namespace uhm {
namespace {

TEST(StartupTest, OpensTheLibraryDefinesFontsAndCreatesTheMainWindow) {
  test::TestApp t;
  t.start();

  EXPECT_EQ(t.kit.libraryPath, (t.home / "gaugepix").string());
  std::vector<int> fontOrder;
  // Only the numbers are compared here, in order of definition. The indexes used below are
  // positions in that order, not font numbers: fonts[1] is number 7, fonts[4] is 30 and fonts[6]
  // is 11.
  for (const auto& font : t.kit.fonts)
    fontOrder.push_back(font.number);
  EXPECT_EQ(fontOrder, (std::vector<int>{6, 7, 8, 9, 30, 10, 11}));
  EXPECT_EQ(t.kit.fonts[1].face, "Courier New");
  EXPECT_EQ(t.kit.fonts[1].style, FontStyle::Fixed);
  EXPECT_EQ(t.kit.fonts[4].points, 8);
  EXPECT_EQ(t.kit.fonts[6].style, FontStyle::BoldVariable);

  const test::FakeForm* main = t.kit.form("uhmnavmain");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->caption, "uHM Navigation Display");
  EXPECT_EQ(main->width, 800);
  EXPECT_EQ(main->height, 600);
  EXPECT_EQ(main->background, "%UHMNAVBK");
  EXPECT_EQ(main->parent, "");
  EXPECT_EQ(main->iconName, "%UHMICON");
  EXPECT_NE(t.state().mainWindow, 0u);
  EXPECT_EQ(t.state().mainWindow, t.kit.windowHandle(kMainForm));
}

TEST(StartupTest, MainWindowControlsComeInTableOrderWithTheirContent) {
  test::TestApp t;
  t.start();
  const test::FakeForm* main = t.kit.form(kMainForm);
  ASSERT_NE(main, nullptr);
  std::vector<int> expected;
  // The expected ids come from the table itself, so a new row needs no edit here as long as
  // controls are created in table order.
  for (const ControlSpec& control : mainWindowControls())
    expected.push_back(control.id);
  // The unit pictures follow once the settings are known.
  expected.insert(expected.end(), {TemperatureUnitPicture, HeaveUnitPicture, HeaveScalePicture});
  EXPECT_EQ(main->creationOrder, expected);
  // Pinned by name, because the expected list above would follow a reordered table and still
  // match.
  EXPECT_EQ(main->creationOrder.front(), ClockCanvas);
  EXPECT_EQ(t.kit.control(kMainForm, TemperatureUnitPicture)->pictureName, "%TEMPC");
  EXPECT_EQ(t.kit.control(kMainForm, HeaveUnitPicture)->pictureName, "%HEAVEMS");
  EXPECT_EQ(t.kit.control(kMainForm, HeaveScalePicture)->pictureName, "%HEAVESCALEM");

  EXPECT_EQ(t.kit.lines(kMainForm, StatusList),
            std::vector<std::string>{"uHM Nav Display Ver. 3_00a"});
  // What the start-up said is in the list from the first display tick on, after that line.
  ASSERT_FALSE(t.statusLines().empty());
  t.ticks(kDisplayTimer, 1);
  std::vector<std::string> shown = {"uHM Nav Display Ver. 3_00a"};
  for (const std::string& line : t.statusLines())
    shown.push_back(line);
  EXPECT_EQ(t.kit.lines(kMainForm, StatusList), shown);
  EXPECT_EQ(t.kit.text(kMainForm, VersionLabel), "version 3.00b");
  EXPECT_EQ(t.kit.text(kMainForm, PacketCounterLabel), "no data received");
  EXPECT_EQ(t.kit.text(kMainForm, ExitButton), "Exit");
  EXPECT_EQ(t.kit.control(kMainForm, UhmLamp)->pictureName, "%GRYLED");
  EXPECT_TRUE(t.kit.control(kMainForm, CwButton)->wanted.pressEvents);
  EXPECT_FALSE(t.kit.controlExists(kMainForm, LogoPicture));  // no clientlogo.bmp
}

TEST(StartupTest, CustomerLogoIsShownWhenTheProgramFolderHasOne) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("uhmnav-logo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the program looks for it.
  std::ofstream(home / "clientlogo.bmp") << "BM";
  test::TestApp t;
  t.app->paths = Paths::under(home, home);
  t.start();
  ASSERT_TRUE(t.kit.controlExists(kMainForm, LogoPicture));
  EXPECT_EQ(t.kit.control(kMainForm, LogoPicture)->pictureName, (home / "clientlogo.bmp").string());
  std::filesystem::remove_all(home);
}

TEST(StartupTest, StartsTheFourTimers) {
  test::TestApp t;
  t.start();
  // The map pairs a timer number with its interval, so a missing, extra or differently paced timer
  // fails the comparison.
  EXPECT_EQ(t.kit.timers, (std::map<int, int>{{1, 500}, {2, 100}, {3, 46}, {4, 20}}));
  EXPECT_FALSE(t.state().slowPhase);
}

TEST(StartupTest, WithoutThePictureLibraryEverythingStillStarts) {
  test::TestApp t;
  t.kit.libraryAvailable = false;
  t.start();
  ASSERT_TRUE(t.kit.formExists(kMainForm));
  EXPECT_EQ(t.kit.form(kMainForm)->iconName, "");
  EXPECT_EQ(t.kit.control(kMainForm, UhmLamp)->pictureName, "");
  // Fifty display ticks run past the 41 after which the link watchdog trips, and four slow ticks
  // cover both alternating phases twice, so these paths also run without pictures.
  t.ticks(kDisplayTimer, 50);
  t.ticks(kSlowTimer, 4);
  EXPECT_TRUE(t.kit.boxes.empty());
}

TEST(ShutdownTest, ExitUnloadsFormsStopsTimersAndEndsWithTheMainWindow) {
  test::TestApp t;
  t.start();
  t.state().dataSource = DataSource::UbxFirstBoard;
  t.state().ubxHeadingMode = 5;
  t.kit.click(kMainForm, ShowDataButton);  // the uRT form and the uBX form

  // Cleared only after the two data forms are open, so the journal holds nothing but what Exit
  // does.
  t.journal.clear();
  t.kit.click(kMainForm, ExitButton);

  EXPECT_TRUE(t.kit.timers.empty());
  EXPECT_FALSE(t.kit.formExists(kMainForm));
  EXPECT_FALSE(t.ports.sensor().open);
  // The order matters as well as the content: data forms go first, the sensor port is waited on
  // before it is closed, and the main window is unloaded last, after the timers.
  EXPECT_EQ(t.journal,
            (std::vector<std::string>{"unload URTDATA", "unload UBXDATA", "wait 1000 ms on sensor",
                                      "close sensor", "stop timer 1", "stop timer 2",
                                      "stop timer 3", "stop timer 4", "unload UHMNAVMAIN"}));
}

TEST(ShutdownTest, OtherButtonsDoNotEndTheProgram) {
  test::TestApp t;
  t.start();
  for (const int id :
       std::vector<int>{SetupButton, ResetButton, ShowDataButton, TurnSlavingButton, 0, 9999}) {
    // The clicks go to one running program without a restart between them, so their combined
    // effect is checked too.
    t.kit.click(kMainForm, id);
  }
  EXPECT_TRUE(t.kit.formExists(kMainForm));
  EXPECT_EQ(t.kit.timers.size(), 4u);
}

}  // namespace
}  // namespace uhm
