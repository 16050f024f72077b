// The display palette as the program keeps it: its colours, the file it is kept in, the key
// and the button that step it, and the command line's choice for one run.
#include "display/display_palette_choice.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "file_contents.h"
#include "platform/display_palette.h"
#include "platform/palette.h"
#include "test_app.h"

namespace uhm {
namespace {

TEST(DisplayPaletteColoursTest, NightIsRedUpToAQuarterAndDuskHalfAndTheKeyStaysItself) {
  const struct {
    std::uint32_t day, dusk, night;
  } cases[] = {
      {0xFFFFFF, 0x7F7F7F, 0x400000},  // white: the night's brightest
      {0x000000, 0x000000, 0x000000},
      {0x0000FF, 0x00007F, 0x070000},  // blue: dim, and red
      {0x00FF00, 0x007F00, 0x260000},  // green weighs most to the eye
      {0xFF0000, 0x7F0000, 0x130000},
      {0xC0C0C0, 0x606060, 0x300000},
      {kShapeKeyColour, kShapeKeyColour, kShapeKeyColour},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mapColour(DisplayPalette::Day, c.day), c.day);
    EXPECT_EQ(mapColour(DisplayPalette::Dusk, c.day), c.dusk) << std::hex << c.day;
    EXPECT_EQ(mapColour(DisplayPalette::Night, c.day), c.night) << std::hex << c.day;
  }
  // Every colour at night: red only, never above the ceiling, brighter colours never darker.
  std::uint32_t previous = 0;
  for (std::uint32_t grey = 0; grey <= 0xFF; ++grey) {
    const std::uint32_t night = mapColour(DisplayPalette::Night, grey * 0x010101u);
    EXPECT_EQ(night & 0xFFFFu, 0u);
    EXPECT_LE(night >> 16, kNightRedCeiling);
    EXPECT_GE(night >> 16, previous);
    previous = night >> 16;
  }
  EXPECT_EQ(mapColour(DisplayPalette::Night, 0xFF00FF00u) >> 24, 0xFFu);  // alpha kept
}

// Marks drawn on a canvas keep a floor at night: the calibration's red missing-bin marks and
// short bars, its purple table curve, fell to a tenth of the ceiling and vanished on black.
TEST(DisplayPaletteTest, EveryMarkAtNightShowsAboveTheFloorAndBlackStaysBlack) {
  for (int colour = 1; colour < static_cast<int>(kPalette.size()); ++colour) {
    const std::uint32_t rgb = paletteRgb(colour);
    const std::uint32_t night = mapMarkColour(DisplayPalette::Night, rgb);
    EXPECT_EQ(night & 0xFFFFu, 0u) << colour;
    EXPECT_GE(night >> 16, kNightMarkFloor) << colour;
    EXPECT_LE(night >> 16, kNightRedCeiling) << colour;
    EXPECT_EQ(mapMarkColour(DisplayPalette::Dusk, rgb), mapColour(DisplayPalette::Dusk, rgb));
    EXPECT_EQ(mapMarkColour(DisplayPalette::Day, rgb), rgb);
  }
  EXPECT_GE(kNightMarkFloor * 2, kNightRedCeiling);  // at least half the brightest
  EXPECT_EQ(mapMarkColour(DisplayPalette::Night, paletteRgb(0)), 0u);
  EXPECT_EQ(mapMarkColour(DisplayPalette::Night, paletteRgb(15)), 0x400000u);
}

TEST(DisplayPreferencesTest, TheFileIsReadLineByLineAndWrittenSoItReadsBack) {
  const DisplayPreferencesFile file =
      parseDisplayPreferences("# how it looks\npalette = dusk\npalette = sepia\ncolour = red\n");
  EXPECT_EQ(file.preferences.palette, DisplayPalette::Dusk);
  EXPECT_EQ(file.errors,
            (std::vector<std::string>{"line 3: palette needs day, dusk or night",
                                      "line 4: only palette = day, dusk or night is understood"}));
  for (const DisplayPalette palette :
       {DisplayPalette::Day, DisplayPalette::Dusk, DisplayPalette::Night}) {
    const DisplayPreferencesFile again =
        parseDisplayPreferences(formatDisplayPreferences({palette}));
    EXPECT_TRUE(again.errors.empty());
    EXPECT_EQ(again.preferences.palette, palette);
  }
}

class DisplayPaletteChoiceTest : public ::testing::Test {
 protected:
  std::string caption() { return t.kit.text(kMainForm, PaletteButton); }
  std::filesystem::path file() { return t.app->paths.settingsFolder / "display.cfg"; }
  test::TestApp t;
};

TEST_F(DisplayPaletteChoiceTest, TheKeyStepsDayDuskNightAndTheChoiceIsKept) {
  t.start();
  EXPECT_EQ(t.kit.displayPalette, DisplayPalette::Day);
  EXPECT_EQ(caption(), "Day");
  const struct {
    DisplayPalette palette;
    const char* caption;
    const char* kept;
  } steps[] = {
      {DisplayPalette::Dusk, "Dusk", "palette = dusk\n"},
      {DisplayPalette::Night, "Night", "palette = night\n"},
      {DisplayPalette::Day, "Day", "palette = day\n"},
  };
  for (const auto& step : steps) {
    t.state().displayRefreshPending = false;
    t.kit.pressFunctionKey(kMainForm, kPaletteFunctionKey);
    EXPECT_EQ(t.kit.displayPalette, step.palette);
    EXPECT_EQ(t.state().displayPalette, step.palette);
    EXPECT_EQ(caption(), step.caption);
    EXPECT_TRUE(t.state().displayRefreshPending);  // the canvases are drawn again
    const std::string kept = test::fileContents(file());
    EXPECT_NE(kept.find(step.kept), std::string::npos) << kept;
  }
  // The button does what the key does.
  t.kit.click(kMainForm, PaletteButton);
  EXPECT_EQ(t.kit.displayPalette, DisplayPalette::Dusk);

  test::TestApp next;
  std::filesystem::create_directories(next.app->paths.settingsFolder);
  std::filesystem::copy_file(file(), next.app->paths.settingsFolder / "display.cfg");
  next.start();
  EXPECT_EQ(next.kit.displayPalette, DisplayPalette::Dusk);
  EXPECT_EQ(next.kit.text(kMainForm, PaletteButton), "Dusk");
}

TEST_F(DisplayPaletteChoiceTest, TheCommandLineChoosesForOneRunAndADamagedFileIsNamed) {
  std::filesystem::create_directories(t.app->paths.settingsFolder);
  std::ofstream(file()) << "palette = dusk\npalette = purple\n";
  t.app->paletteOverride = DisplayPalette::Night;
  t.start();
  EXPECT_EQ(t.kit.displayPalette, DisplayPalette::Night);
  const auto lines = t.statusLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "12:34:56 display.cfg line 2: palette needs day, dusk or night"),
            lines.end());
  EXPECT_EQ(test::fileContents(file()), "palette = dusk\npalette = purple\n");  // not rewritten
}

}  // namespace
}  // namespace uhm
