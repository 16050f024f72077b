/*
 * Builds the control tables of the five data windows at compile time, placed in pixels rather than
 * in cells. Small builders make one box, lamp, panel or button each, with the frame and caption
 * that go with it. The blocks two sensor forms have in common are functions that number their
 * controls from what they are passed, and join strings the blocks into one table per form. The
 * functions at the end hand these tables out as spans. No values are filled in here: the ids tie a
 * box or lamp to its value, so they must be unique within a form.
 */
#include "maintenance/data_form_layout.h"

#include <array>

#include "maintenance/data_form_controls.h"

namespace uhm {
namespace {

using S = CaptionSide;
using form::drawnWith;
using form::pixels;

constexpr int kValueColour = 10;  // light green
constexpr int kValueGround = 0;   // black

// A value box: a label framed by the background, its caption beside it, its text centred.
constexpr ControlSpec box(int id, int left, int top, std::string_view caption = {},
                          S side = S::Above, int width = 55, int height = 16,
                          TextAlign align = TextAlign::Centre) {
  // The calls work from the inside out: a plain label at the given place, then its colours, its
  // alignment, and last the frame and caption. The caption goes to drawnWith and not to the label,
  // so it has no id and setting the box's text leaves it alone. An empty caption suits the
  // right-hand box of a pair, which stands beside a captioned one.
  return drawnWith(
      ArtFrame::Box, caption, side,
      form::aligned(align, form::coloured(kValueColour, kValueGround,
                                          form::label(id, pixels(left, top, width, height)))));
}
// A value box of the uBX forms: 13 pixels high, its caption on its left.
constexpr ControlSpec ubxBox(int id, int left, int top, int width, std::string_view caption,
                             TextAlign align) {
  // Width and alignment have no defaults here, as the uBX boxes vary: long names are set left in
  // boxes about 178 pixels wide, short numbers centred in boxes of 45 to 73.
  return box(id, left, top, caption, S::Left, width, 13, align);
}
// The sensor forms use the default width of 56; both uBX forms pass 58.
constexpr ControlSpec closeButton(int id, int left, int top, int width = 56) {
  return form::button(id, pixels(left, top, width, 26), "Close");
}
// The program's version, bottom left.
constexpr ControlSpec versionLabel(int id, int left, int top) {
  return form::label(id, pixels(left, top, 84, 13));
}
// A lamp: an 11 × 11 picture; a caption above it is small and centred.
constexpr ControlSpec lamp(int id, int left, int top, std::string_view caption = {},
                           S side = S::Right) {
  // The position is that of the lamp, not of its caption, so lamps line up whatever the length of
  // their texts. Above is turned into AboveCentred here so that callers need not know of the
  // difference; the other sides pass through unchanged.
  return drawnWith(ArtFrame::None, caption, side == S::Above ? S::AboveCentred : side,
                   form::picture(id, pixels(left, top, 11, 11)));
}
// A picture in a sunken panel of the background.
constexpr ControlSpec panel(int id, int left, int top, int width, int height,
                            std::string_view caption) {
  // The id belongs to the picture inside the panel, so the picture can be changed while the frame
  // and caption stay.
  return drawnWith(ArtFrame::Panel, caption, S::Above,
                   form::picture(id, pixels(left, top, width, height)));
}
// A caption with no control of its own. It is given the 11 by 11 square of a lamp, so it lines up
// with a lamp at the same coordinates: "Live Bias:" and the "active" lamp both stand at 490, 408,
// one text to the left of that square and the other to the right.
constexpr ControlSpec text(int left, int top, std::string_view caption, S side) {
  return form::artCaption(pixels(left, top, 11, 11), caption, side);
}
using form::join;

// The uHM part shared by the uHM and uRT forms: boxes numbered from `base`, lamps from
// `lamps`.
constexpr auto uhmPart(int base, int lamps) {
  // Base and lamps are separate because the lamps do not follow the boxes at the same distance on
  // both forms: 3000 and 3020 on the uHM form, 3200 and 3243 on the uRT form. The raw heading is
  // thus 3001 or 3201. Flag bit n has the lamp numbered lamps + n, so the eight ids must stay in a
  // run. The close button, packet count and version are left out, as each form places them
  // differently.
  return std::array{
      box(base + HeadingRawOffset, 29, 63, "uHM Heading"),
      box(base + HeadingOffset, 107, 63),
      box(base + PitchRawOffset, 29, 93, "uHM Pitch Angle"),
      box(base + PitchOffset, 107, 93),
      box(base + RollRawOffset, 29, 123, "uHM Roll Angle"),
      box(base + RollOffset, 107, 123),
      box(base + HeaveRawOffset, 29, 153, "uHM Heave Acc. (ms-2)"),
      box(base + HeaveOffset, 107, 153),
      box(base + TemperatureRawOffset, 29, 183, "uHM Temperature (\u00B0C)"),
      box(base + TemperatureOffset, 107, 183),
      box(base + FlagsOffset, 29, 213, "uHM Flags", S::Right),
      lamp(lamps + 0, 55, 238, "b0 sensor data ok"),
      lamp(lamps + 1, 55, 251, "b1 water ingress"),
      lamp(lamps + 2, 55, 264, "b2 RAM LUT active"),
      lamp(lamps + 3, 55, 277, "b3 Calibration active"),
      lamp(lamps + 4, 186, 238, "b4 RAM LUT valid"),
      lamp(lamps + 5, 186, 251, "b5 Flash LUT valid"),
      lamp(lamps + 6, 186, 264, "b6 unused"),
      lamp(lamps + 7, 186, 277, "b7 unused"),
      box(base + SerialOffset, 29, 315, "serial no.", S::Right),
      box(base + ModeOffset, 181, 315, "mode", S::Right),
      box(base + RateSkipOffset, 29, 339, "rateskip", S::Right),
      box(base + FirmwareOffset, 181, 339, "firmware", S::Right),
      box(base + AccelXOffset, 28, 363, "x-accel.", S::Right),
      box(base + AccelYOffset, 180, 363, "y-accel. (ms-2)", S::Right),
  };
}

// The gyro-unit part shared by the uRT and uMK forms; on the uMK form the boxes are numbered
// kUmkBoxShift and the lamps kUmkLampShift above the uRT form's.
constexpr auto gyroPart(int b, int l, std::string_view serialCaption) {
  // Boxes and lamps need two shifts because the uRT form has twelve ids of its own between them,
  // 3241 to 3252, and the uMK form only one, 3437. With 196 the boxes 3220 to 3240 become 3416 to
  // 3436; with 185 the lamps 3253 to 3271 become 3438 to 3456. The status lamps are placed by bit,
  // 13 pixels apart, but b4 to b7 have falling ids, so a lamp cannot be found by adding the bit
  // number to StatusBit0Lamp.
  return std::array{
      box(GyroHeadingRawBox + b, 347, 63, "Heading"),
      box(GyroHeadingBox + b, 425, 63),
      lamp(MagLamp + l, 505, 45, "MAG", S::Above),
      lamp(FogFreeLamp + l, 555, 45, "FOG free", S::Above),
      lamp(FogSlavedLamp + l, 604, 45, "FOG slaved", S::Above),
      lamp(StatusBit0Lamp + l, 345, 93, "b0 sensor data OK"),
      lamp(StatusBit1Lamp + l, 345, 106, "b1 initialised"),
      lamp(StatusBit2Lamp + l, 345, 119, "b2 integrated angle"),
      lamp(StatusBit3Lamp + l, 345, 132, "b3 zeroed, tracking"),
      lamp(StatusBit4Lamp + l, 345, 145, "b4 slaved to magnetic"),
      lamp(StatusBit5Lamp + l, 345, 158, "b5 lost magnetic"),
      lamp(StatusBit6Lamp + l, 345, 171, "b6 fault"),
      lamp(StatusBit7Lamp + l, 345, 184, "b7 good magnetic data"),
      box(StateMachineBox + b, 551, 118, "State Machine"),
      lamp(GyroWaterLamp + l, 553, 184, "water ingress"),
      box(GyroSerialBox + b, 353, 210, serialCaption, S::Right),
      box(GyroFirmwareBox + b, 516, 210, "firmware", S::Right),
      box(GyroModeBox + b, 353, 234, "mode", S::Right),
      box(GyroSubModeBox + b, 517, 234, "submode", S::Right),
      box(GyroRateSkipBox + b, 354, 258, "rateskip", S::Right),
      box(LatitudeBox + b, 517, 258, "latitude", S::Right),
      lamp(LatitudeLamp + l, 499, 260),
      box(UserBiasBox + b, 353, 283, "user bias", S::Right, 55, 14),
      lamp(UserBiasLamp + l, 336, 284),
      box(FactoryBiasBox + b, 517, 283, "factory bias", S::Right, 55, 14),
      lamp(FactoryBiasLamp + l, 499, 284),
      box(HoursRunBox + b, 353, 307, "hours run", S::Right, 55, 14),
      box(SlavingRateBox + b, 517, 307, "slaving rate", S::Right, 55, 14),
      lamp(SlavingRateLamp + l, 499, 308),
      box(RawFogBox + b, 343, 336, "raw FOG out", S::Right, 74, 14),
      box(MagFogDifferenceBox + b, 343, 359, "\u0394MAG-FOG", S::Right, 74, 14),
      box(MagErrorBox + b, 343, 382, "MAG error", S::Right, 74, 14),
      box(SlavingPushBox + b, 505, 336, "slaving push", S::Right, 74, 14),
      box(BiasPushBox + b, 505, 360, "bias push", S::Right, 74, 14),
      box(EarthPushBox + b, 505, 383, "earth push", S::Right, 74, 14),
      text(490, 408, "Live Bias:", S::Left),
      lamp(BiasActiveLamp + l, 490, 408, "active"),
      lamp(BiasValidLamp + l, 541, 408, "valid"),
      lamp(BiasStoppedLamp + l, 587, 408, "stopped"),
      box(MeasuredBiasBox + b, 352, 429, "measured bias", S::Right, 55, 14),
      box(MeasurementDurationBox + b, 516, 429, "duration", S::Right, 55, 14),
  };
}

// The uncorrected heading continues the heading row: the boxes start at 29, 107 and 185, 78 pixels
// apart. Its id, 8030, lies outside the form's 3000 range, so it cannot be reached from the base.
constexpr auto kUhmFields =
    join(uhmPart(kUhmFormBase, kUhmFormFlagLamps),
         std::array{
             box(UncorrectedHeadingBox, 185, 63, "Uncorrected"),
             box(kUhmFormBase + PacketCountOffset, 28, 418, "PC Data Packets received"),
             lamp(UhmStandardLamp, 100, 414, "uHM Standard"),
             lamp(UhmExtendedLamp, 100, 427, "uHM Extended"),
             closeButton(kUhmFormBase + CloseButtonOffset, 123, 446),
             versionLabel(kUhmFormBase + VersionOffset, 36, 464),
         });

// The uRT form is the uHM block on the left and the gyro block on the right, the latter with its
// ids unshifted. The packet count, type lamps, close button and version stand 37 pixels lower than
// on the uHM form, for example 455 instead of 418. Moving a box in uhmPart moves it on both forms.
constexpr auto kUrtFields =
    join(join(uhmPart(kUrtFormBase, kUrtFormFlagLamps),
              std::array{
                  box(kUrtFormBase + PacketCountOffset, 28, 455, "PC Data Packets received"),
                  lamp(UrtStandardLamp, 100, 451, "uRT Standard"),
                  lamp(UrtExtendedLamp, 100, 464, "uRT Extended"),
                  closeButton(kUrtFormBase + CloseButtonOffset, 124, 483),
                  versionLabel(kUrtFormBase + VersionOffset, 36, 501),
              }),
         join(gyroPart(0, 0, "serial no."), std::array{
                                                box(NsgHeadingRawBox, 348, 483, "NSG Heading"),
                                                box(NsgHeadingBox, 426, 483),
                                                lamp(NsgDetectedLamp, 556, 468, "NSG detected"),
                                            }));

// Only the offsets up to TemperatureOffset are used with this base; the later values have ids of
// their own. The gyro boxes start at 3416, so base plus VersionOffset would be 3419, which is
// already the gyro serial number, and base plus PacketCountOffset would be 3418, the state
// machine.
constexpr auto kUmkFields = join(
    std::array{
        box(kUmkFormBase + HeadingRawOffset, 29, 63, "MAG Heading"),
        box(kUmkFormBase + HeadingOffset, 107, 63),
        box(kUmkFormBase + PitchRawOffset, 29, 93, "Pitch Angle"),
        box(kUmkFormBase + PitchOffset, 107, 93),
        box(kUmkFormBase + RollRawOffset, 29, 123, "Roll Angle"),
        box(kUmkFormBase + RollOffset, 107, 123),
        box(kUmkFormBase + HeaveRawOffset, 29, 153, "Heave Acc. (ms-2)"),
        box(kUmkFormBase + HeaveOffset, 107, 153),
        box(kUmkFormBase + TemperatureRawOffset, 29, 183, "Temperature (\u00B0C)"),
        box(kUmkFormBase + TemperatureOffset, 107, 183),
        box(UmkAccelXBox, 28, 217, "x-accel.", S::Right),
        box(UmkAccelYBox, 180, 217, "y-accel. (ms-2)", S::Right),
        box(UmkSensorSerialBox, 29, 246, "sensor serial no.", S::Right),
        box(UmkPacketCountBox, 30, 400, "PC Data Packets received"),
        lamp(UmkStandardLamp, 100, 402, "uMK Standard"),
        closeButton(kUmkFormBase + CloseButtonOffset, 124, 429),
        versionLabel(UmkVersionLabel, 36, 446),
    },
    gyroPart(kUmkBoxShift, kUmkLampShift, "uMK serial no."));

using A = TextAlign;
// The four port lamps stand 52 pixels apart in a row under the terminal block picture, and only
// the first has a caption, which serves the whole row. If the picture is moved, the lamps have to
// move with it to stay under their blocks.
constexpr std::array kUbxFields = {
    ubxBox(BoardBox, 127, 51, 179, "uBX PCB Type", A::Left),
    ubxBox(PrimaryModeBox, 128, 78, 178, "Primary Mode", A::Left),
    panel(TerminalBlocksPicture, 23, 120, 290, 151, "Serial Port Connections"),
    lamp(TopsideLinkLamp, 118, 280, "Port data", S::Left),
    lamp(AsciiPortLamp, 170, 280),
    lamp(Block4Lamp, 222, 280),
    lamp(Block5Lamp, 274, 280),
    ubxBox(SubModeBox, 128, 308, 178, "Sub-Mode", A::Left),
    ubxBox(AsciiModeBox, 128, 335, 178, "ASCII Mode", A::Left),
    ubxBox(BoardSerialBox, 128, 362, 45, "PCB Serial No.", A::Centre),
    ubxBox(UbxFirmwareBox, 251, 362, 53, "Firmware", A::Centre),
    ubxBox(UbxHoursRunBox, 102, 389, 73, "uBX Hours run", A::Centre),
    ubxBox(AutoheadBox, 251, 389, 53, "Autohead", A::Centre),
    ubxBox(PowerUpCyclesBox, 129, 416, 45, "uBX Pwr-up Cycles", A::Centre),
    ubxBox(UbxPacketCountBox, 252, 416, 53, "Data pkts.", A::Centre),
    ubxBox(UbxNsgHeadingBox, 141, 461, 45, "NSG Heading", A::Centre),
    lamp(UbxNsgLamp, 221, 462, "NSG detected"),
    form::button(ShowOtherModesButton, pixels(116, 489, 104, 26), "Show Other Modes"),
    closeButton(UbxCloseButton, 243, 489, 58),
};

// Id and row both follow from the mode: mode 0 is at 62 and mode 6 at 62 + 150 = 212. The buttons
// are 21 pixels high, which leaves 4 between them.
constexpr ControlSpec selectButton(int mode) {
  return form::button(FirstSelectButton + mode, pixels(33, 62 + 25 * mode, 56, 21), "Select");
}

// Button k and lamp k belong to the same mode, so their offsets have to agree. The lamps' rows are
// written out and not worked out, so a change to the spacing in selectButton has to be made here
// too. The seven lamps take 6202 to 6208 and the picture has 6209, so an eighth mode would need
// new numbers.
constexpr std::array kUbxModesFields = {
    text(33, 44, "Select Mode to Show Connections", S::Right),
    selectButton(0),
    selectButton(1),
    selectButton(2),
    selectButton(3),
    selectButton(4),
    selectButton(5),
    selectButton(6),
    lamp(FirstModeLamp + 0, 93, 68, "Mode 0 - uHM Only (no NSG)"),
    lamp(FirstModeLamp + 1, 93, 92, "Mode 1 - uRT & uHM (no NSG)"),
    lamp(FirstModeLamp + 2, 93, 117, "Mode 2 - uMK Only (no NSG)"),
    lamp(FirstModeLamp + 3, 93, 142, "Mode 3 - NSG Only"),
    lamp(FirstModeLamp + 4, 93, 167, "Mode 4 - NSG & uHM Backup"),
    lamp(FirstModeLamp + 5, 93, 192, "Mode 5 - NSG & uRT/uHM Backup"),
    lamp(FirstModeLamp + 6, 93, 217, "Mode 6 - NSG & uMK Backup"),
    panel(ModePicture, 24, 269, 290, 151, "Selected Mode Serial Port Connections:"),
    text(20, 436, "For Information Only !!", S::Right),
    text(20, 450, "Actual Mode is selected on PCB", S::Right),
    closeButton(ModesCloseButton, 243, 435, 58),
};

}  // namespace

// The span refers to a compile-time table, so it can be kept and costs no copy; the same holds for
// the four functions below.
std::span<const ControlSpec> uhmDataFormFields() {
  return kUhmFields;
}
// Holds both the uHM and the gyro block, so code that fills this form has to serve two ranges of
// boxes and two of lamps.
std::span<const ControlSpec> urtDataFormFields() {
  return kUrtFields;
}
// Its gyro controls carry the shifted ids; the plain GyroPartControl numbers do not occur in this
// table.
std::span<const ControlSpec> umkDataFormFields() {
  return kUmkFields;
}
// The form for the uBX board itself, whose button ShowOtherModesButton goes with the modes form
// below.
std::span<const ControlSpec> ubxDataFormFields() {
  return kUbxFields;
}
// Apart from the lamps and the picture this table holds only buttons and fixed captions, with no
// value boxes.
std::span<const ControlSpec> ubxModesFormFields() {
  return kUbxModesFields;
}

}  // namespace uhm
