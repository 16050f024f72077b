/*
 * Turns navigation values into five-character texts and draws them as digit pictures. The
 * functions for heading, attitude, heave and temperature reduce a value to whole tenths and
 * compare it with the tenths last shown. On a difference, or when forced, they call the small or
 * big readout drawing, which formats the text and compares it with what the canvas is remembered
 * to hold. Both memories live in app.views.readouts and so last between calls. The clock keeps no
 * such memory and draws its cells on every call.
 */
#include "display/readouts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/form_names.h"
#include "core/picture_set.h"
#include "core/status_list.h"
#include "display/main_window_controls.h"
#include "text/digit_mask.h"

namespace uhm {
namespace {

// Digit cells are one column wider than their spacing: small ones are 19 wide and start 18 apart,
// big ones 39 and 38. Neighbours share that column, so drawing order matters there.
constexpr int kSmallCellWidth = 19;
constexpr int kSmallPointWidth = 9;
constexpr int kSmallColonWidth = 11;
constexpr int kSmallHeight = 23;
constexpr int kBigCellWidth = 39;
constexpr int kBigPointWidth = 11;
constexpr int kBigHeight = 47;

// A canvas's position here is its index into the readout cache, so the order may change but two
// canvases must not share a place.
constexpr std::array<int, kSmallReadouts> kSmallCanvases = {
    ReciprocalReadout, TurnsReadout, RollReadout, PitchReadout, HeaveReadout, TemperatureReadout};

// The colours run from 1 to 7 and index the picture tables directly, without an offset.
std::size_t glyphColour(GlyphColour colour) {
  return static_cast<std::size_t>(colour);
}

// A canvas outside the table gives null, and the caller then works on a throwaway entry.
ReadoutCacheEntry* cacheOf(App& app, int canvas) {
  for (std::size_t i = 0; i < kSmallCanvases.size(); ++i) {
    if (kSmallCanvases[i] == canvas) return &app.views.readouts.cache[i];
  }
  return nullptr;
}

// Whatever is neither digit nor sign, such as a padding space, becomes the blank glyph, so a cell
// that loses its digit is still drawn over.
PictureHandle smallGlyph(const PictureSet& set, std::size_t colour, char c) {
  if (c >= '0' && c <= '9') return set.smallDigits[colour][static_cast<std::size_t>(c - '0')];
  if (c == '+') return set.smallPlus[colour];
  if (c == '-') return set.smallMinus[colour];
  return set.smallBlank[colour];
}

PictureHandle bigGlyph(const PictureSet& set, std::size_t colour, char c) {
  if (c >= '0' && c <= '9') return set.bigDigits[colour][static_cast<std::size_t>(c - '0')];
  if (c == '+') return set.bigPlus[colour];
  if (c == '-') return set.bigMinus[colour];
  return set.bigBlank[colour];
}

// The drawing code indexes characters 0 to 4 and puts the point at a fixed place, so a text of
// another shape is turned away before it touches the canvas.
bool isReadoutText(const std::string& text) {
  return text.size() == 5 && text[3] == '.';
}

// Ten times a value already in tenths, truncated towards zero. The nudge keeps a value such
// as 0.7, stored as 0.6999..., from losing its last tenth to the binary representation.
std::int32_t tenthsOf(double value) {
  return static_cast<std::int32_t>(std::trunc(value * 10.0 + (value >= 0 ? 1e-4 : -1e-4)));
}

// Moves the shown tenths towards their target: a large step while far, 0.1 when close.
std::int32_t slew(const App& app, std::int32_t shown, std::int32_t target, int threshold,
                  int largeStep) {
  // The two values must differ, since a difference of zero would step down by one. With roll's
  // threshold of 30 and step of 19, a move from 0 to 100 goes 19, 38, 57, 76 and then one tenth
  // per call. A large step must stay below its threshold, or it could overshoot the target.
  if (!isOn(app.settings.attitudeSmoothing)) return target;
  const std::int32_t difference = target - shown;
  const std::int32_t step = std::abs(difference) > threshold ? largeStep : 1;
  return shown + (difference > 0 ? step : -step);
}

void drawAttitudeReadout(App& app, int canvas, float value, std::int32_t limit,
                         std::int32_t& shownTenths, int threshold, int largeStep, Redraw redraw) {
  // The colour follows the measured value, not the slewed digits, so the alarm colour does not
  // wait for the digits to pass the limit.
  const GlyphColour colour = value > static_cast<float>(limit) || value < -static_cast<float>(limit)
                                 ? GlyphColour::Red
                                 : GlyphColour::PaleViolet;
  const std::int32_t target = tenthsOf(value);
  if (target == shownTenths && redraw != Redraw::Forced) return;
  // A forced redraw can arrive with the target already reached; this test then keeps the digits
  // from being stepped away from it.
  if (target != shownTenths) shownTenths = slew(app, shownTenths, target, threshold, largeStep);
  drawSmallReadout(app, canvas, colour, SignStyle::Explicit, Fill::Blanks,
                   static_cast<float>(shownTenths / 10.0), redraw);
}

}  // namespace

// Gives five characters with the point at index 3. For 7.3 the explicit sign yields " +7.3" with
// blanks and "+07.3" with zeros; magnitude yields "  7.3" and "007.3".
std::string formatReadout(SignStyle sign, Fill fill, float value) {
  double v = sign == SignStyle::Magnitude ? std::fabs(static_cast<double>(value))
                                          : static_cast<double>(value);
  const bool explicitSign = sign == SignStyle::Explicit;
  const bool zeroFill = fill == Fill::Zeros;
  // A zero-filled explicit sign takes the first cell for good, leaving two whole digits, so 123.4
  // becomes "+99.9". The other styles can use that cell for a hundreds digit. Negative values stop
  // at -99.9 because the minus needs it too.
  const double upper = zeroFill && explicitSign ? 99.9 : 999.9;
  v = std::clamp(v, -99.9, upper);
  // Rounding comes before the split into whole and tenth so that a carry reaches the whole part:
  // 9.96 becomes 100 tenths and then 10.0.
  const auto tenths = static_cast<long>(std::nearbyint(v * 10.0));
  const long magnitude = std::labs(tenths);
  const long whole = magnitude / 10;
  const long tenth = magnitude % 10;
  char text[48];
  if (zeroFill) {
    if (tenths < 0) {
      std::snprintf(text, sizeof text, "-%02ld.%ld", whole, tenth);
    } else if (explicitSign) {
      std::snprintf(text, sizeof text, "+%02ld.%ld", whole, tenth);
    } else {
      std::snprintf(text, sizeof text, "%03ld.%ld", whole, tenth);
    }
    return text;
  }
  // The sign is taken from the rounded tenths, so -0.04 shows as zero without a minus.
  if (tenths == 0) return explicitSign ? " +0.0" : "  0.0";
  // From 100.0 up the hundreds digit displaces the sign, even an explicit plus: 123.4 stays
  // "123.4".
  if (tenths >= 1000) {
    std::snprintf(text, sizeof text, "%3ld.%ld", whole, tenth);
  } else if (tenths <= -100) {
    std::snprintf(text, sizeof text, "-%2ld.%ld", whole, tenth);
  } else if (tenths >= 100) {
    std::snprintf(text, sizeof text, "%c%2ld.%ld", explicitSign ? '+' : ' ', whole, tenth);
  } else if (tenths < 0) {
    std::snprintf(text, sizeof text, " -%ld.%ld", whole, tenth);
  } else {
    std::snprintf(text, sizeof text, " %c%ld.%ld", explicitSign ? '+' : ' ', whole, tenth);
  }
  return text;
}

void drawSmallReadout(App& app, int canvas, GlyphColour colour, SignStyle sign, Fill fill,
                      float value, Redraw redraw) {
  const std::string text = formatReadout(sign, fill, value);
  if (!isReadoutText(text)) return;
  const std::size_t c = glyphColour(colour);
  ReadoutCacheEntry scratch;
  // The scratch entry lets an unlisted canvas go through the same drawing path, with its contents
  // forgotten on return.
  ReadoutCacheEntry& cache = [&]() -> ReadoutCacheEntry& {
    ReadoutCacheEntry* entry = cacheOf(app, canvas);
    return entry != nullptr ? *entry : scratch;
  }();
  // The cached characters say nothing of colour, so a new colour invalidates all the cells, even
  // those whose character stays the same.
  if (redraw == Redraw::Forced || cache.colour != static_cast<std::int32_t>(c)) cache.valid = false;

  Kit& kit = app.kit;
  const PictureSet& set = app.pictures;
  const int cellX[3] = {0, 18, 36};
  for (std::size_t i = 0; i < 3; ++i) {
    if (cache.valid && cache.text[i] == text[i]) continue;
    kit.drawPicture(kMainForm, canvas, smallGlyph(set, c, text[i]), cellX[i], 0, kSmallCellWidth,
                    kSmallHeight);
  }
  // The text has a point here whatever the value, so once drawn it is repeated only after the
  // cache is invalidated.
  if (!cache.valid || cache.text[3] != '.') {
    kit.drawPicture(kMainForm, canvas, set.smallPoint[c], 55, 0, kSmallPointWidth, kSmallHeight);
  }
  if (!cache.valid || cache.text[4] != text[4]) {
    const PictureHandle last =
        text[4] >= '0' && text[4] <= '9' ? smallGlyph(set, c, text[4]) : set.smallBlank[c];
    kit.drawPicture(kMainForm, canvas, last, 64, 0, kSmallCellWidth, kSmallHeight);
  }
  kit.refreshCanvas(kMainForm, canvas);
  // The cache is updated only after drawing, since the comparisons above need the previous text.
  std::copy_n(text.begin(), 5, cache.text.begin());
  cache.colour = static_cast<std::int32_t>(c);
  cache.valid = true;
}

void drawBigReadout(App& app, int canvas, GlyphColour colour, SignStyle sign, Fill fill,
                    float value) {
  const std::string text = formatReadout(sign, fill, value);
  if (!isReadoutText(text)) return;
  const std::size_t c = glyphColour(colour);
  ReadoutCacheEntry scratch;
  // Only the heading canvas has a remembered entry among the big readouts.
  ReadoutCacheEntry& cache = canvas == HeadingReadout ? app.views.readouts.bigHeading : scratch;
  if (cache.colour != static_cast<std::int32_t>(c)) cache.valid = false;

  Kit& kit = app.kit;
  const PictureSet& set = app.pictures;
  // The pictures overlap (each big digit's last column is under the next one, the blank runs
  // under the point and the tenths), so a changed digit is drawn again with every digit after
  // it: the canvas then holds exactly what drawing everything would have left.
  std::size_t firstChanged = 0;
  // From "129.9" to "130.0" the first difference is at index 1, so the second and third digits are
  // drawn. With equal whole digits the count reaches 3 and the digit loop does nothing; with an
  // invalid cache it stays 0 and all three are drawn.
  while (cache.valid && firstChanged < 3 && cache.text[firstChanged] == text[firstChanged])
    ++firstChanged;
  // The blank covers columns 111 to 149, which takes in the point at 115 and the tenths at 128, so
  // it has to go down before them.
  if (!cache.valid)
    kit.drawPicture(kMainForm, canvas, set.bigBlank[c], 111, 0, kBigCellWidth, kBigHeight);
  const int cellX[3] = {0, 38, 76};
  for (std::size_t i = firstChanged; i < 3; ++i) {
    kit.drawPicture(kMainForm, canvas, bigGlyph(set, c, text[i]), cellX[i], 0, kBigCellWidth,
                    kBigHeight);
  }
  if (!cache.valid)
    kit.drawPicture(kMainForm, canvas, set.bigPoint[c], 115, 0, kBigPointWidth, kBigHeight);
  // The tenths stand smaller, bottom-aligned beside the point.
  if (!cache.valid || cache.text[4] != text[4]) {
    const PictureHandle tenths =
        text[4] >= '0' && text[4] <= '9' ? smallGlyph(set, c, text[4]) : set.smallBlank[c];
    kit.drawPicture(kMainForm, canvas, tenths, 128, 20, kSmallCellWidth, kSmallHeight);
  }
  kit.refreshCanvas(kMainForm, canvas);
  std::copy_n(text.begin(), 5, cache.text.begin());
  cache.colour = static_cast<std::int32_t>(c);
  cache.valid = true;
}

void drawPanelClock(App& app) {
  drawClock(app, ClockCanvas, GlyphColour::Yellow, timeText(app.clock));
}

// Expects "HH:MM:SS" but accepts less: positions past the end of the text become blanks.
void drawClock(App& app, int canvas, GlyphColour colour, std::string_view timeText) {
  const std::size_t c = glyphColour(colour);
  Kit& kit = app.kit;
  const PictureSet& set = app.pictures;
  struct Digit {
    std::size_t position;
    int x;
    char highest;
  };
  // Each entry holds an index into the text, skipping the colons at 2 and 5, then the x position
  // and the highest digit allowed there. In "12:75:30" the 7 exceeds '5' and is drawn blank, while
  // the 5 after it still shows.
  constexpr Digit kDigits[6] = {{0, 0, '2'},  {1, 18, '9'}, {3, 46, '5'},
                                {4, 64, '9'}, {6, 92, '5'}, {7, 110, '9'}};
  for (const Digit& d : kDigits) {
    const char ch = d.position < timeText.size() ? timeText[d.position] : ' ';
    const PictureHandle glyph = ch >= '0' && ch <= d.highest
                                    ? set.smallDigits[c][static_cast<std::size_t>(ch - '0')]
                                    : set.smallBlank[c];
    kit.drawPicture(kMainForm, canvas, glyph, d.x, 0, kSmallCellWidth, kSmallHeight);
  }
  // The colons are drawn whatever the text holds. Coming after the digits, they take the columns
  // they share with them, such as 36 and 46.
  kit.drawPicture(kMainForm, canvas, set.smallColon[c], 36, 0, kSmallColonWidth, kSmallHeight);
  kit.drawPicture(kMainForm, canvas, set.smallColon[c], 82, 0, kSmallColonWidth, kSmallHeight);
  kit.refreshCanvas(kMainForm, canvas);
}

GlyphColour headingColour(HeadingState state) {
  switch (state) {
    case HeadingState::Magnetic:
      return GlyphColour::Yellow;
    case HeadingState::Relative:
      return GlyphColour::Red;
    case HeadingState::FreeGyro:
      return GlyphColour::Amber;
    case HeadingState::Nsg:
      return GlyphColour::Green;
    default:
      return GlyphColour::LightGrey;
  }
}

void drawHeadingReadouts(App& app, Redraw redraw) {
  NavState& s = app.state;
  ReadoutState& r = app.views.readouts;
  const GlyphColour colour = headingColour(s.headingState);

  // Hundredths of a degree as received, through the "0.0" mask.
  const std::string label =
      s.magneticHeadingValid ? maskFixedPoint(s.magneticHeadingRaw(), 2, 1, 1) : "";
  // A valid heading sets the label on every call. An invalid one clears it once, after which the
  // stored copy is empty as well and the comparison fails.
  if (s.magneticHeadingValid || label != r.magneticLabelText.data()) {
    app.kit.setText(kMainForm, MagneticHeadingLabel, label);
    std::snprintf(r.magneticLabelText.data(), r.magneticLabelText.size(), "%s", label.c_str());
  }

  const std::int32_t t = tenthsOf(s.heading);
  // Storing a neighbouring value makes the comparison below fail, so a forced redraw takes the
  // same path as a real change.
  if (redraw == Redraw::Forced) r.headingShownTenths = t + 1;
  if (t != r.headingShownTenths) {
    drawBigReadout(app, HeadingReadout, colour, SignStyle::Magnitude, Fill::Zeros,
                   static_cast<float>(t / 10.0));
    // Adding or subtracting by half keeps the result within the circle: 90 gives 270, 350 gives
    // 170 and 180 gives 0.
    const double reciprocal = s.heading < 180.0f ? s.heading + 180.0 : s.heading - 180.0;
    drawSmallReadout(app, ReciprocalReadout, colour, SignStyle::Magnitude, Fill::Zeros,
                     static_cast<float>(tenthsOf(reciprocal) / 10.0), redraw);
  }
  r.headingShownTenths = t;
}

// In tenths: a gap above 1.5 closes by 1.1 per call, a smaller one by 0.1.
void drawPitchReadout(App& app, Redraw redraw) {
  drawAttitudeReadout(app, PitchReadout, app.state.pitch, app.settings.pitchAlarmLimit,
                      app.views.readouts.pitchShownTenths, 15, 11, redraw);
}

// Roll gets a wider band and a larger step than pitch: above 3.0 it moves 1.9 per call.
void drawRollReadout(App& app, Redraw redraw) {
  drawAttitudeReadout(app, RollReadout, app.state.roll, app.settings.rollAlarmLimit,
                      app.views.readouts.rollShownTenths, 30, 19, redraw);
}

// The remembered tenths are in the displayed unit: 0.5 m/s² is 5 in metres and 16, shown as +1.6,
// in feet.
void drawHeaveReadout(App& app, Redraw redraw) {
  ReadoutState& r = app.views.readouts;
  const double heave = app.state.heave;
  // Feet: tenths of ft/s² straight from m/s².
  const std::int32_t n = app.settings.heaveUnit == kFeetPerSecondSquared
                             ? static_cast<std::int32_t>(std::trunc(32.8083 * heave))
                             : tenthsOf(heave);
  if (redraw == Redraw::Forced) r.heaveShownTenths = n + 1;
  if (n != r.heaveShownTenths) {
    drawSmallReadout(app, HeaveReadout, GlyphColour::Green, SignStyle::Explicit, Fill::Blanks,
                     static_cast<float>(n / 10.0), redraw);
  }
  r.heaveShownTenths = n;
}

void drawTemperatureReadout(App& app, Redraw redraw) {
  ReadoutState& r = app.views.readouts;
  const float temperature = app.state.temperature;
  // The comparison uses the unconverted temperature, so a change of unit alone appears only with a
  // forced redraw or the next change of reading.
  const std::int32_t b = tenthsOf(temperature);
  if (b == r.temperatureShownTenths && redraw != Redraw::Forced) return;
  // The alarm is tested first and wins over the cold colour. Both limits apply to the reading
  // before any conversion to Fahrenheit.
  const GlyphColour colour = temperature > static_cast<float>(app.settings.temperatureAlarmLimit)
                                 ? GlyphColour::Red
                             : temperature < 10.0f ? GlyphColour::PaleBlue
                                                   : GlyphColour::Amber;
  // With b in tenths, 0.18 is the usual 1.8 divided by ten: 21.5 degrees is 215, giving 38.7 + 32
  // = 70.7.
  const double shown = app.settings.temperatureUnit == kFahrenheit
                           ? std::nearbyint(10.0 * (32.0 + 0.18 * b)) / 10.0
                           : b / 10.0;
  drawSmallReadout(app, TemperatureReadout, colour, SignStyle::Explicit, Fill::Blanks,
                   static_cast<float>(shown), redraw);
  r.temperatureShownTenths = b;
}

}  // namespace uhm
