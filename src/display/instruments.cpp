/*
 * Draws the picture instruments by comparing a whole-number target with the value last shown, kept
 * in app.views.instruments, and loading the library picture named after the new value. With
 * smoothing on, one call moves the dial or an attitude picture only part of the way, so repeated
 * calls bring it to the target. Each heading step also feeds the turn counter. The flags share the
 * dial's canvas, so a newly drawn dial covers them and they have to be shown again afterwards.
 */
#include "display/instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "display/readouts.h"

namespace uhm {
namespace {

// The dial and attitude sizes repeat the canvas sizes in main_window_controls.cpp, so a change
// here has to be made there too.
constexpr int kDialSize = 358;
constexpr int kAttitudeSize = 200;
constexpr int kHeaveBarWidth = 19;
constexpr int kHeaveBarHeight = 129;
// The flag's place is measured inside the heading dial's canvas, not in the window.
constexpr int kFlagLeft = 21;
constexpr int kFlagTop = 55;
constexpr int kFlagWidth = 60;
constexpr int kFlagHeight = 75;
constexpr GlyphColour kTurnsColour = GlyphColour::LightGrey;

// Instrument pictures are fetched for one drawing and released at once.
void drawLibraryPicture(App& app, int canvas, const char* name, int x, int y, int width,
                        int height) {
  const PictureHandle picture = app.kit.loadPicture(name);
  app.kit.drawPicture(kMainForm, canvas, picture, x, y, width, height);
  app.kit.freePicture(picture);
  app.kit.refreshCanvas(kMainForm, canvas);
}

// Nearest whole number, halves to the even neighbour.
int roundHalfEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}

// The picture step of an attitude instrument: two at a time while far from the target.
int attitudeStep(const App& app, int shown, int target) {
  if (!isOn(app.settings.attitudeSmoothing)) return target;
  // The callers have already returned when shown equals target; a difference of 0 would step down
  // by 1 here. From 0 towards 30 the picture moves by 2 as far as 20, where the difference is 10,
  // and then by 1.
  const int difference = target - shown;
  const int step = std::abs(difference) > 10 ? 2 : 1;
  return shown + (difference > 0 ? step : -step);
}

void drawTurnsReadout(App& app, Redraw redraw) {
  InstrumentState& inst = app.views.instruments;
  // Tenths of a turn, truncated towards zero (C++ integer division truncates).
  const std::int32_t tenths = inst.turnDegrees * 10 / 360;
  if (tenths == inst.turnsShownTenths && redraw != Redraw::Forced) return;
  drawSmallReadout(app, TurnsReadout, kTurnsColour, SignStyle::Explicit, Fill::Blanks,
                   static_cast<float>(tenths / 10.0), redraw);
  inst.turnsShownTenths = tenths;
}

}  // namespace

void drawHeadingDial(App& app, Redraw redraw) {
  InstrumentState& inst = app.views.instruments;
  int target = static_cast<std::int16_t>(roundHalfEven(app.state.heading));
  // A heading of 359.6 rounds to 360, which is the same picture as 0.
  if (target > 359) target = 0;

  // A forced redraw of an unchanged heading steps the remembered dial one degree away, so the
  // steps below draw the same picture again without counting a turn. The very first draw
  // comes from "nothing shown" and is no turn either.
  bool forcedOnly = inst.dialShown < 0;
  if (redraw == Redraw::Forced && target == inst.dialShown) {
    // From 0 the nudge goes up, because a negative value means that nothing has been shown yet.
    inst.dialShown += inst.dialShown > 0 ? -1 : 1;
    forcedOnly = true;
  }
  if (target == inst.dialShown) return;

  // The dial takes the shorter way round, direction 1 being towards higher headings. From 350 to
  // 10 the plain difference is 340, so direction is 1 and distance is 10 + 360 - 350 = 20. A
  // difference of exactly 180 goes directly, without crossing north.
  int direction = 0;
  int distance = 0;
  if (target < inst.dialShown) {
    const int d = inst.dialShown - target;
    direction = d > 180 ? 1 : -1;
    distance = d > 180 ? target + 360 - inst.dialShown : d;
  } else {
    const int d = target - inst.dialShown;
    direction = d > 180 ? -1 : 1;
    distance = d > 180 ? inst.dialShown + 360 - target : d;
  }
  int step = distance;
  // The smoothed step is never larger than the distance left, so the dial cannot run past its
  // target and swing back.
  if (isOn(app.settings.headingSmoothing)) step = distance < 10 ? 1 : distance < 20 ? 2 : 4;

  // Adding up the signed steps, not the headings, makes a move from 359 to 0 count as +1 degree
  // instead of -359.
  if (!forcedOnly) inst.turnDegrees += direction * step;
  int shown = inst.dialShown + direction * step;
  // A step of 20 from 350 gives 370, which becomes picture 010.
  if (shown < 0) shown += 360;
  if (shown > 359) shown -= 360;

  char name[16];
  std::snprintf(name, sizeof name, "%%hsi%03d", shown);
  drawLibraryPicture(app, HeadingDial, name, 0, 0, kDialSize, kDialSize);
  inst.dialShown = shown;
  drawTurnsReadout(app, redraw);
  // The full dial picture has just covered both flags; clearing the marks lets
  // showHeadingStateFlag raise one again.
  inst.hsiFlagShown = false;
  inst.freeFlagShown = false;
}

void drawPitch(App& app, Redraw redraw) {
  InstrumentState& inst = app.views.instruments;
  // Pitch pictures are half a degree apart: 12.3 degrees doubles to 24.6 and rounds to picture
  // pu25. Beyond 30 degrees either way the last picture stays.
  const int target = std::clamp(roundHalfEven(2.0 * app.state.pitch), -60, 60);
  // The nudge leaves a difference of 1, which attitudeStep closes in one step with or without
  // smoothing, so the same picture is drawn again. At the upper limit it goes down to stay in
  // range.
  if (redraw == Redraw::Forced && target == inst.pitchShown)
    inst.pitchShown += inst.pitchShown < 60 ? 1 : -1;
  if (target == inst.pitchShown) return;
  const int shown = attitudeStep(app, inst.pitchShown, target);
  char name[16];
  if (shown > 0) {
    std::snprintf(name, sizeof name, "%%pu%02d", shown);
  } else if (shown < 0) {
    std::snprintf(name, sizeof name, "%%pd%02d", -shown);
  } else {
    std::snprintf(name, sizeof name, "%%p000");
  }
  drawLibraryPicture(app, PitchDial, name, 0, 0, kAttitudeSize, kAttitudeSize);
  inst.pitchShown = shown;
}

void drawRoll(App& app, Redraw redraw) {
  InstrumentState& inst = app.views.instruments;
  // Roll pictures are whole degrees cut towards zero, so 12.9 shows rc12 and -0.9 still shows the
  // level picture.
  const int target = std::clamp(static_cast<int>(std::trunc(app.state.roll)), -90, 90);
  if (redraw == Redraw::Forced && target == inst.rollShown)
    inst.rollShown += inst.rollShown < 90 ? 1 : -1;
  if (target == inst.rollShown) return;
  const int shown = attitudeStep(app, inst.rollShown, target);
  char name[16];
  if (shown > 0) {
    std::snprintf(name, sizeof name, "%%rc%02d", shown);
  } else if (shown < 0) {
    std::snprintf(name, sizeof name, "%%ra%02d", -shown);
  } else {
    std::snprintf(name, sizeof name, "%%r000");
  }
  drawLibraryPicture(app, RollDial, name, 0, 0, kAttitudeSize, kAttitudeSize);
  inst.rollShown = shown;
}

void drawHeaveBar(App& app, float value, Redraw redraw) {
  InstrumentState& inst = app.views.instruments;
  // The limits agree with the step ranges below: 20 doubled is 40 and 40 doubled is 80.
  const double v = std::clamp(static_cast<double>(value), -40.0, 20.0);
  char name[16];
  if (v == 0.0) {
    // The zero picture is drawn on every call.
    drawLibraryPicture(app, HeaveBar, "%hvd00", 0, 0, kHeaveBarWidth, kHeaveBarHeight);
    inst.heaveShownDirection = HeaveDirection::Zero;
    inst.heaveShownStep = 0;
    return;
  }
  // Positive heave lowers the ball (hvu), negative raises it (hvd); a pixel is half a unit.
  const HeaveDirection direction = v > 0 ? HeaveDirection::Down : HeaveDirection::Up;
  // The lower limit of 1 keeps a small heave off the zero picture: 0.3 doubles to 0.6, floors to 0
  // and is lifted to 1. A value of -3.7 doubles to 7.4 in size and shows hvd07.
  const int step = v > 0 ? std::clamp(static_cast<int>(std::floor(2.0 * v)), 1, 40)
                         : std::clamp(static_cast<int>(std::floor(2.0 * -v)), 1, 80);
  if (redraw != Redraw::Forced && direction == inst.heaveShownDirection &&
      step == inst.heaveShownStep)
    return;
  std::snprintf(name, sizeof name, v > 0 ? "%%hvu%02d" : "%%hvd%02d", step);
  drawLibraryPicture(app, HeaveBar, name, 0, 0, kHeaveBarWidth, kHeaveBarHeight);
  inst.heaveShownDirection = direction;
  inst.heaveShownStep = step;
}

void showHsiFlag(App& app) {
  drawLibraryPicture(app, HeadingDial, "%hsiflag", kFlagLeft, kFlagTop, kFlagWidth, kFlagHeight);
  app.views.instruments.hsiFlagShown = true;
}

void showFreeFlag(App& app) {
  drawLibraryPicture(app, HeadingDial, "%freeflag", kFlagLeft, kFlagTop, kFlagWidth, kFlagHeight);
  app.views.instruments.freeFlagShown = true;
}

void showHeadingStateFlag(App& app) {
  const NavState& s = app.state;
  // An H stays up, even if the state has since changed to a free gyro, until drawHeadingDial draws
  // a new dial and clears the mark.
  if (app.views.instruments.hsiFlagShown) return;
  switch (s.headingState) {
    case HeadingState::None:
    case HeadingState::Relative:
      showHsiFlag(app);
      break;
    case HeadingState::FreeGyro:
      showFreeFlag(app);
      break;
    default:
      break;
  }
}

void resetTurns(App& app) {
  InstrumentState& inst = app.views.instruments;
  inst.turnDegrees = 0;
  // Stored together with the forced draw, so that the next dial step compares its tenths with the
  // zero now on the screen.
  inst.turnsShownTenths = 0;
  drawSmallReadout(app, TurnsReadout, kTurnsColour, SignStyle::Explicit, Fill::Blanks, 0.0f,
                   Redraw::Forced);
}

void drawInitialInstruments(App& app) {
  drawPanelClock(app);
  using enum SignStyle;
  constexpr Fill kBlanks = Fill::Blanks;
  constexpr Redraw kForced = Redraw::Forced;
  drawBigReadout(app, HeadingReadout, GlyphColour::LightGrey, Magnitude, Fill::Zeros, 0.0f);
  // 180 is the reciprocal of the zero heading drawn just before.
  drawSmallReadout(app, ReciprocalReadout, GlyphColour::LightGrey, Magnitude, Fill::Zeros, 180.0f,
                   kForced);
  drawSmallReadout(app, TurnsReadout, kTurnsColour, Explicit, kBlanks, 0.0f, kForced);
  drawSmallReadout(app, RollReadout, GlyphColour::PaleViolet, Explicit, kBlanks, 0.0f, kForced);
  drawSmallReadout(app, PitchReadout, GlyphColour::PaleViolet, Explicit, kBlanks, 0.0f, kForced);
  drawSmallReadout(app, HeaveReadout, GlyphColour::Green, Explicit, kBlanks, 0.0f, kForced);
  drawSmallReadout(app, TemperatureReadout, GlyphColour::Amber, Explicit, kBlanks, 0.0f, kForced);
  drawHeaveBar(app, 0.0f, kForced);
  drawHeadingDial(app, kForced);
  drawPitch(app, kForced);
  drawRoll(app, kForced);
  // This has to follow drawHeadingDial, which would paint over the flag and clear its mark.
  showHsiFlag(app);
}

}  // namespace uhm
