/*
 * Checks the number readouts, the clock and the heading label by the pictures they draw instead of
 * by pixels. A plain table test covers turning a value into text; the others go through a fixture
 * whose test app records each picture drawn with its canvas and place. A test draws, then takes
 * what was recorded since the last look, so the order of draws and looks matters. The readouts
 * keep the text they last showed, so what a call draws depends on the calls before it in the same
 * test.
 */
#include "display/readouts.h"

#include <gtest/gtest.h>

#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "test_app.h"

namespace uhm {
namespace {

struct FormatCase {
  SignStyle sign;
  Fill fill;
  float value;
  const char* text;
};

TEST(FormatReadoutTest, MasksForEverySignModeAndFill) {
  constexpr SignStyle M = SignStyle::Magnitude;
  constexpr SignStyle N = SignStyle::MinusOnly;
  constexpr SignStyle E = SignStyle::Explicit;
  constexpr Fill Z = Fill::Zeros;
  constexpr Fill B = Fill::Blanks;
  const FormatCase cases[] = {
      {M, Z, 5.3f, "005.3"},   {N, Z, 5.3f, "005.3"},   {E, Z, 5.3f, "+05.3"},
      {N, Z, -5.3f, "-05.3"},  {M, Z, -5.3f, "005.3"},  {E, Z, -5.3f, "-05.3"},
      {M, Z, 359.9f, "359.9"}, {E, Z, 150.0f, "+99.9"}, {N, Z, -150.0f, "-99.9"},
      {M, B, 150.3f, "150.3"}, {N, B, -12.4f, "-12.4"}, {M, B, 15.3f, " 15.3"},
      {E, B, 15.3f, "+15.3"},  {E, B, -5.3f, " -5.3"},  {M, B, 5.3f, "  5.3"},
      {E, B, 5.3f, " +5.3"},   {M, B, 0.0f, "  0.0"},   {E, B, 0.0f, " +0.0"},
      {M, B, 100.4f, "100.4"}, {E, B, 99.9f, "+99.9"},  {E, B, 100.0f, "100.0"},
      {E, B, -10.0f, "-10.0"}, {E, B, -9.9f, " -9.9"},  {M, B, 2000.0f, "999.9"},
      {M, Z, 0.0f, "000.0"},
  };
  for (const FormatCase& c : cases) {
    // The message gives the sign and fill as numbers, since a failing row in the loop could not be
    // told from the others by its text alone.
    EXPECT_EQ(formatReadout(c.sign, c.fill, c.value), c.text)
        << static_cast<int>(c.sign) << " " << static_cast<int>(c.fill) << " " << c.value;
  }
}

class ReadoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starting the app may draw on the canvases too; the mark is set afterwards so that a test
    // sees only its own draws.
    t.start();
    mark = t.kit.draws.size();
  }
  // Returns the draws on one canvas since the last call, in drawing order. The mark then moves
  // past the draws on the other canvases as well, so look at one canvas before drawing on the next
  // if both matter.
  std::vector<test::CanvasDraw> drawsOn(int canvas) {
    std::vector<test::CanvasDraw> result;
    for (std::size_t i = mark; i < t.kit.draws.size(); ++i) {
      if (t.kit.draws[i].canvas == canvas) result.push_back(t.kit.draws[i]);
    }
    mark = t.kit.draws.size();
    return result;
  }
  // Joins picture and x, as in "%DSP5@36", so one comparison covers glyph, place and order. The y
  // is left out and has to be checked separately.
  static std::vector<std::string> names(const std::vector<test::CanvasDraw>& draws) {
    std::vector<std::string> result;
    for (const auto& d : draws)
      result.push_back(d.picture + "@" + std::to_string(d.x));
    return result;
  }

  test::TestApp t;
  // Index in the recorded draws of the first one not yet looked at.
  std::size_t mark = 0;
};

TEST_F(ReadoutsTest, SmallReadoutRedrawsOnlyChangedCells) {
  constexpr auto kSigned = SignStyle::Explicit;
  constexpr auto kBlanks = Fill::Blanks;
  constexpr auto kViolet = GlyphColour::PaleViolet;
  constexpr auto kRed = GlyphColour::Red;
  // 5.3 becomes " +5.3": a blank, a plus, 5, the point and 3, one picture for each cell. The
  // fourth character of a picture name is the colour set and the fifth the glyph, so "%DSPP" is
  // the plus in pale violet.
  drawSmallReadout(*t.app, PitchReadout, kViolet, kSigned, kBlanks, 5.3f, Redraw::Forced);
  EXPECT_EQ(names(drawsOn(PitchReadout)),
            (std::vector<std::string>{"%DSPX@0", "%DSPP@18", "%DSP5@36", "%DSPD@55", "%DSP3@64"}));
  drawSmallReadout(*t.app, PitchReadout, kViolet, kSigned, kBlanks, 5.4f, Redraw::OnChange);
  EXPECT_EQ(names(drawsOn(PitchReadout)), std::vector<std::string>{"%DSP4@64"});
  // From " +5.4" to "-12.4" the first three cells differ; the point and the 4 stay as they are and
  // are not drawn.
  drawSmallReadout(*t.app, PitchReadout, kViolet, kSigned, kBlanks, -12.4f, Redraw::OnChange);
  EXPECT_EQ(names(drawsOn(PitchReadout)),
            (std::vector<std::string>{"%DSPM@0", "%DSP1@18", "%DSP2@36"}));
  // A colour change redraws all five cells.
  drawSmallReadout(*t.app, PitchReadout, kRed, kSigned, kBlanks, -12.4f, Redraw::OnChange);
  EXPECT_EQ(drawsOn(PitchReadout).size(), 5u);
  drawSmallReadout(*t.app, PitchReadout, kRed, kSigned, kBlanks, -12.4f,
                   Redraw::Forced);  // and so does force
  EXPECT_EQ(drawsOn(PitchReadout).size(), 5u);
  drawSmallReadout(*t.app, PitchReadout, GlyphColour::LightGrey, SignStyle::Magnitude, kBlanks,
                   1.0f, Redraw::Forced);
  EXPECT_EQ(drawsOn(PitchReadout).back().picture, "%DSW0");
}

TEST_F(ReadoutsTest, BigReadoutPutsTheTenthsSmallBesideThePoint) {
  drawBigReadout(*t.app, HeadingReadout, GlyphColour::Yellow, SignStyle::Magnitude, Fill::Zeros,
                 132.3f);
  const auto draws = drawsOn(HeadingReadout);
  // "%DB" pictures are the big glyphs and "%DS" the small ones. The order counts: the blank beside
  // the last digit comes first, and the point and the small tenths go on after it.
  EXPECT_EQ(names(draws), (std::vector<std::string>{"%DBYX@111", "%DBY1@0", "%DBY3@38", "%DBY2@76",
                                                    "%DBYD@115", "%DSY3@128"}));
  EXPECT_EQ(draws.back().y, 20);
  drawBigReadout(*t.app, HeadingReadout, GlyphColour::PaleViolet, SignStyle::Magnitude, Fill::Zeros,
                 10.0f);  // no big pale violet: nothing shows
  for (const auto& d : drawsOn(HeadingReadout))
    EXPECT_NE(d.picture.substr(0, 3), "%DB");
}

TEST_F(ReadoutsTest, BigHeadingReadoutDrawsAgainFromItsFirstChangedDigit) {
  constexpr auto kYellow = GlyphColour::Yellow;
  // Each call returns only its own draws, because looking moves the mark; the values therefore
  // build on one another and cannot be reordered.
  const auto draw = [&](GlyphColour colour, float value) {
    drawBigReadout(*t.app, HeadingReadout, colour, SignStyle::Magnitude, Fill::Zeros, value);
    return names(drawsOn(HeadingReadout));
  };
  EXPECT_EQ(draw(kYellow, 132.3f).size(), 6u);
  EXPECT_EQ(draw(kYellow, 132.4f), std::vector<std::string>{"%DSY4@128"});
  // The middle digit, then the last one over its first column, as a whole drawing would.
  EXPECT_EQ(draw(kYellow, 142.4f), (std::vector<std::string>{"%DBY4@38", "%DBY2@76"}));
  // The first digit changed, so the three big digits are drawn from there on, though 4 and 2 are
  // the same. The point is not drawn again, and the tenths only because 4 became 5.
  EXPECT_EQ(draw(kYellow, 242.5f),
            (std::vector<std::string>{"%DBY2@0", "%DBY4@38", "%DBY2@76", "%DSY5@128"}));
  EXPECT_EQ(draw(kYellow, 242.5f), std::vector<std::string>{});
  EXPECT_EQ(draw(GlyphColour::Red, 242.5f).size(), 6u);  // a new colour: everything
}

TEST_F(ReadoutsTest, ClockDrawsDigitsInRangeAndBlanksOthers) {
  drawClock(*t.app, ClockCanvas, GlyphColour::Yellow, "12:34:56");
  EXPECT_EQ(names(drawsOn(ClockCanvas)),
            (std::vector<std::string>{"%DSY1@0", "%DSY2@18", "%DSY3@46", "%DSY4@64", "%DSY5@92",
                                      "%DSY6@110", "%DSYC@36", "%DSYC@82"}));
  drawClock(*t.app, ClockCanvas, GlyphColour::Yellow, "39:60:5x");
  // The digits come before the two colons, so indexes 0 to 5 are the six digits from left to
  // right.
  const auto pictures = names(drawsOn(ClockCanvas));
  EXPECT_EQ(pictures[0], "%DSYX@0");   // hour tens above 2
  EXPECT_EQ(pictures[2], "%DSYX@46");  // minute tens above 5
  EXPECT_EQ(pictures[5], "%DSYX@110");
}

TEST_F(ReadoutsTest, HeadingColourFollowsTheHeadingState) {
  // State 9, beyond the run of 0 to 5, gets colour 6, the same as states 0 and 4.
  const std::pair<int, int> table[] = {{0, 6}, {1, 7}, {2, 5}, {3, 3}, {4, 6}, {5, 2}, {9, 6}};
  for (const auto& [state, colour] : table)
    EXPECT_EQ(static_cast<int>(headingColour(static_cast<HeadingState>(state))), colour) << state;
}

TEST_F(ReadoutsTest, HeadingReadoutsAndTheMagneticLabel) {
  NavState& s = t.state();
  s.heading = 200.05f;
  s.headingState = HeadingState::Nsg;
  s.magneticHeadingValid = true;
  // The low byte comes first: 0x6ACE is 27342, or 273.42 degrees, shown as "273.4".
  s.sensorFrame[3] = 0xCE;  // 27342 hundredths
  s.sensorFrame[4] = 0x6A;
  drawHeadingReadouts(*t.app, Redraw::OnChange);
  EXPECT_EQ(names(drawsOn(HeadingReadout)).back(), "%DSG0@128");
  // The first cache entry holds the reciprocal heading: 200.05 less 180 is 20.05, shown as
  // "020.0".
  const auto reciprocal = t.app->views.readouts.cache[0];
  EXPECT_EQ(std::string(reciprocal.text.begin(), reciprocal.text.end()), "020.0");
  EXPECT_EQ(t.kit.text(kMainForm, MagneticHeadingLabel), "273.4");
  drawHeadingReadouts(*t.app, Redraw::OnChange);  // unchanged: no digits redrawn
  EXPECT_TRUE(drawsOn(HeadingReadout).empty());
  // The bytes stay in the frame; the flag alone empties the label.
  s.magneticHeadingValid = false;
  drawHeadingReadouts(*t.app, Redraw::OnChange);
  EXPECT_EQ(t.kit.text(kMainForm, MagneticHeadingLabel), "");
}

// Hundredths as received through the "0.0" mask: a half of a tenth goes to the even neighbour
// (as a double 123.45 lies just above its half and printf would show 123.5).
TEST_F(ReadoutsTest, MagneticLabelRoundsHalvesOfATenthToEven) {
  NavState& s = t.state();
  s.magneticHeadingValid = true;
  // 12345 is 1234.5 tenths and goes down to 1234, while 12355 is 1235.5 and goes up to 1236. 35995
  // rounds up to "360.0" and is not wrapped to zero.
  const std::pair<std::uint16_t, const char*> table[] = {
      {12345, "123.4"}, {12355, "123.6"}, {35995, "360.0"}, {5, "0.0"}, {15, "0.2"}};
  for (const auto& [hundredths, text] : table) {
    s.sensorFrame[3] = static_cast<std::uint8_t>(hundredths & 0xFF);
    s.sensorFrame[4] = static_cast<std::uint8_t>(hundredths >> 8);
    drawHeadingReadouts(*t.app, Redraw::OnChange);
    EXPECT_EQ(t.kit.text(kMainForm, MagneticHeadingLabel), text) << hundredths;
  }
}

TEST_F(ReadoutsTest, AttitudeReadoutsSlewAndTurnRedBeyondTheirLimits) {
  NavState& s = t.state();
  s.pitch = 5.0f;  // 50 tenths from 0: steps of 1.1 while more than 1.5 away
  drawPitchReadout(*t.app, Redraw::OnChange);
  EXPECT_EQ(t.app->views.readouts.pitchShownTenths, 11);
  // The shown value goes 11, 22, 33, 44; the last 6 tenths are within the 1.5 degrees, and it must
  // settle on 50 exactly, without passing it.
  for (int i = 0; i < 10; ++i)
    drawPitchReadout(*t.app, Redraw::OnChange);
  EXPECT_EQ(t.app->views.readouts.pitchShownTenths, 50);
  // With smoothing at 0 the roll jumps to its value in a single draw.
  t.app->settings.attitudeSmoothing = 0;
  s.roll = 46.0f;
  drawRollReadout(*t.app, Redraw::OnChange);
  EXPECT_EQ(t.app->views.readouts.rollShownTenths, 460);
  EXPECT_EQ(drawsOn(RollReadout).back().picture, "%DSR0");  // above the 45° limit: red
  s.roll = 45.0f;                                           // on the limit: not an alarm colour
  drawRollReadout(*t.app, Redraw::OnChange);
  // 46.0 and 45.0 end in the same 0, so the last cell is drawn again only because the colour
  // changed.
  EXPECT_EQ(drawsOn(RollReadout).back().picture.substr(0, 4), "%DSP");
}

TEST_F(ReadoutsTest, HeaveAndTemperatureInEitherUnit) {
  NavState& s = t.state();
  s.heave = -1.2f;
  drawHeaveReadout(*t.app, Redraw::OnChange);
  EXPECT_EQ(std::string(t.app->views.readouts.cache[4].text.begin(),
                        t.app->views.readouts.cache[4].text.end()),
            " -1.2");
  // The heave itself is unchanged; the new unit alone must change the text.
  t.app->settings.heaveUnit = 1;
  drawHeaveReadout(*t.app, Redraw::OnChange);  // -1.2 m/s² = -3.9 ft/s²
  EXPECT_EQ(std::string(t.app->views.readouts.cache[4].text.begin(),
                        t.app->views.readouts.cache[4].text.end()),
            " -3.9");

  const struct {
    float celsius;
    int unit;
    const char* text;
    const char* colour;  // the glyph set the digits are drawn from
  } table[] = {{21.5f, 0, "+21.5", "%DSO"},
               {21.5f, 1, "+70.7", "%DSO"},
               {5.0f, 0, " +5.0", "%DSB"},
               {55.0f, 0, "+55.0", "%DSR"}};
  // The colour goes by the Celsius value, not the number shown: 21.5 °C reads "+70.7" in the other
  // unit yet keeps its "%DSO" digits, while 55.0 °C is already "%DSR".
  for (const auto& c : table) {
    s.temperature = c.celsius;
    t.app->settings.temperatureUnit = c.unit;
    // Forced draws every cell, so the third draw is the units digit whatever the row before left
    // on show.
    drawTemperatureReadout(*t.app, Redraw::Forced);
    const auto& cache = t.app->views.readouts.cache[5];
    EXPECT_EQ(std::string(cache.text.begin(), cache.text.end()), c.text);
    const auto draws = drawsOn(TemperatureReadout);
    EXPECT_EQ(draws[2].picture.substr(0, 4), c.colour) << c.celsius;
  }
}

}  // namespace
}  // namespace uhm
