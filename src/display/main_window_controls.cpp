/*
 * Holds the main window's table of controls, built at compile time by small helpers that turn a
 * position, size and look into a ControlSpec. createMainWindowControls walks the table through
 * mainWindowControls and adds the controls to the kit in table order. The captions, texts and
 * picture names are only starting values: the display code later replaces many of them by control
 * id, such as the lamps, the status rows and the packet counter.
 */
#include "display/main_window_controls.h"

#include <array>

namespace uhm {
namespace {

using K = ControlKind;
constexpr int kFont4 = 4;
constexpr int kFont2 = 2;

// A canvas starts without text or picture and is filled by the drawing code. The instrument
// drawings use fixed sizes of their own, so a canvas made smaller here would no longer hold its
// whole picture.
constexpr ControlSpec canvas(int id, int left, int top, int width, int height) {
  return controlAt(id, K::Canvas, left, top, width, height);
}

// In the table only CCW and CW ask for press events: holdPrecession starts on a Press and stops on
// a Release, so a click alone would not do. The kind can be changed for TurnSlavingButton, which
// is a multi-line button. Colours are not set here and stay as controlAt leaves them.
constexpr ControlSpec button(int id, int left, int top, int width, int height,
                             std::string_view caption, bool pressEvents = false,
                             ControlKind kind = K::Button) {
  ControlSpec wanted = controlAt(id, kind, left, top, width, height, caption);
  wanted.font = kFont4;
  wanted.pressEvents = pressEvents;
  return wanted;
}

// The name of the first picture goes in the argument where the other helpers pass a caption or
// text. Later pictures are set by handle through setPicture.
constexpr ControlSpec picture(int id, int left, int top, int width, int height,
                              std::string_view name) {
  return controlAt(id, K::Picture, left, top, width, height, name);
}

// Unlike a button, a text control is given its font and both colours by the table row. The kind is
// a parameter because StatusList, a list box, is built by this helper directly.
constexpr ControlSpec texted(ControlKind kind, int id, int left, int top, int width, int height,
                             std::string_view text, int font, int foreground, int background,
                             TextAlign align = TextAlign::Left) {
  ControlSpec wanted = controlAt(id, kind, left, top, width, height, text);
  wanted.font = font;
  wanted.foreground = foreground;
  wanted.background = background;
  wanted.align = align;
  return wanted;
}

// Fixes the kind so that label rows stay short; text is aligned left unless the row says
// otherwise, as MagneticHeadingLabel does.
constexpr ControlSpec label(int id, int left, int top, int width, int height, std::string_view text,
                            int font, int foreground, int background,
                            TextAlign align = TextAlign::Left) {
  return texted(K::Label, id, left, top, width, height, text, font, foreground, background, align);
}

// clang-format off
constexpr std::array kControls = {
    canvas(ClockCanvas,        605, 563, 129,  23),
    canvas(HeadingDial,        221, 100, 358, 358),
    canvas(HeadingReadout,     324,  40, 150,  47),
    canvas(RollDial,           587, 137, 200, 200),
    canvas(PitchDial,           11, 137, 200, 200),
    canvas(ReciprocalReadout,  357, 469,  83,  23),
    canvas(HeaveBar,           604, 374,  20, 129),
    canvas(TurnsReadout,       511,  37,  83,  23),
    canvas(RollReadout,        647, 104,  83,  23),
    canvas(PitchReadout,        71, 104,  83,  23),
    canvas(HeaveReadout,       673, 427,  83,  23),
    canvas(TemperatureReadout, 678, 509,  83,  23),
    button(SetupButton,        118, 549,  60,  26, "Setup"),
    button(ExitButton,         700,  35,  52,  26, "Exit"),
    button(ResetButton,        607,  36,  52,  26, "Reset"),
    button(ShowDataButton,      50, 549,  61,  26, "Show Data"),
    button(TurnSlavingButton,  482, 488,  79,  34, "Turn Slaving|OFF (Free)", false, K::MultiLineButton),
    picture(SystemAlarmPicture, 244, 487,  69,  35, "%GrySysAl"),
    picture(HeadingSource1,    224, 557,  69,  35, "%Hsrc1n"),
    picture(HeadingSource2,    295, 557,  69,  35, "%Hsrc2n"),
    picture(HeadingSource3,    366, 557,  69,  35, "%Hsrc3n"),
    picture(HeadingSource4,    437, 557,  69,  35, "%Hsrc4n"),
    picture(HeadingSource5,    508, 557,  69,  35, "%Hsrc5n"),
    picture(UhmLamp,            64, 373,  11,  11, "%GryLed"),
    picture(UrtLamp,            64, 398,  11,  11, "%GryLed"),
    picture(UmkLamp,            64, 423,  11,  11, "%GryLed"),
    picture(NsgLamp,            64, 448,  11,  11, "%GryLed"),
    picture(UbxLamp,            64, 473,  11,  11, "%GryLed"),
    picture(LoggingLamp,       683, 349,  11,  11, "%GryLed"),
    picture(OutputLamp,        683, 367,  11,  11, "%GryLed"),
    label(UhmStatusText,        96, 371, 110,  14, "waiting for data", kFont4, 0, 8),
    label(UrtStatusText,        96, 396, 110,  14, "waiting for data", kFont4, 0, 8),
    label(UmkStatusText,        96, 421, 110,  14, "waiting for data", kFont4, 0, 8),
    label(NsgStatusText,        96, 446, 110,  14, "waiting for data", kFont4, 0, 8),
    label(UbxStatusText,        96, 471, 110,  14, "not present", kFont4, 0, 8),
    texted(K::ListBox, StatusList, 21, 499, 185, 40, "uHM Nav Display Ver. 3_00a", kFont4, 0, 7),
    label(VersionLabel,        113, 579, 104,  14, "version 3.00b", kFont2, 24, 8),
    label(MagneticHeadingLabel, 507, 77,  39,  12, "", kFont2, 24, 0, TextAlign::Centre),
    label(PacketCounterLabel,  617,   7, 135,  16, "no data received", kFont4, 16, 8),
    button(CcwButton,          228,  53,  32,  22, "CCW", true),
    button(CwButton,           261,  53,  32,  22, "CW", true),
    button(PaletteButton,      152,  13,  38,  18, "Day"),
    button(TrendsButton,       152,  34,  38,  18, "Trends"),
};
// clang-format on

}  // namespace

std::span<const ControlSpec> mainWindowControls() {
  // The span views the table itself, which lives as long as the program, so callers may keep it
  // but cannot change a control through it.
  return kControls;
}

}  // namespace uhm
