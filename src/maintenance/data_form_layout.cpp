#include "maintenance/data_form_layout.h"

#include <array>

namespace uhm {
namespace {

using S = CaptionSide;
using form::drawnWith;
using form::pixels;

// A value box: a label framed by the background, its caption beside it.
constexpr ControlSpec box(int id, int left, int top, std::string_view caption = {},
                          S side = S::Above, int width = 55, int height = 16) {
  return drawnWith(ArtFrame::Box, caption, side, form::label(id, pixels(left, top, width, height)));
}
// A lamp: an 11 × 11 picture; a caption above it is small and centred.
constexpr ControlSpec lamp(int id, int left, int top, std::string_view caption = {},
                           S side = S::Right) {
  return drawnWith(ArtFrame::None, caption, side == S::Above ? S::AboveCentred : side,
                   form::picture(id, pixels(left, top, 11, 11)));
}
// A picture in a sunken panel of the background.
constexpr ControlSpec panel(int id, int left, int top, int width, int height,
                            std::string_view caption) {
  return drawnWith(ArtFrame::Panel, caption, S::Above,
                   form::picture(id, pixels(left, top, width, height)));
}
constexpr ControlSpec text(int left, int top, std::string_view caption, S side) {
  return form::artCaption(pixels(left, top, 11, 11), caption, side);
}
using form::join;

// The uHM part shared by the uHM and uRT forms: boxes numbered from `base` + 1, lamps from
// `lampBase`.
constexpr auto uhmPart(int base, int lampBase) {
  return std::array{
      box(base + 1, 29, 63, "uHM Heading"),
      box(base + 2, 107, 63),
      box(base + 3, 29, 93, "uHM Pitch Angle"),
      box(base + 4, 107, 93),
      box(base + 5, 29, 123, "uHM Roll Angle"),
      box(base + 6, 107, 123),
      box(base + 7, 29, 153, "uHM Heave Acc. (ms-2)"),
      box(base + 8, 107, 153),
      box(base + 9, 29, 183, "uHM Temperature (\u00B0C)"),
      box(base + 10, 107, 183),
      box(base + 11, 29, 213, "uHM Flags", S::Right),
      lamp(lampBase + 0, 55, 238, "b0 sensor data ok"),
      lamp(lampBase + 1, 55, 251, "b1 water ingress"),
      lamp(lampBase + 2, 55, 264, "b2 RAM LUT active"),
      lamp(lampBase + 3, 55, 277, "b3 Calibration active"),
      lamp(lampBase + 4, 186, 238, "b4 RAM LUT valid"),
      lamp(lampBase + 5, 186, 251, "b5 Flash LUT valid"),
      lamp(lampBase + 6, 186, 264, "b6 unused"),
      lamp(lampBase + 7, 186, 277, "b7 unused"),
      box(base + 12, 29, 315, "serial no.", S::Right),
      box(base + 13, 181, 315, "mode", S::Right),
      box(base + 14, 29, 339, "rateskip", S::Right),
      box(base + 15, 181, 339, "firmware", S::Right),
      box(base + 16, 28, 363, "x-accel.", S::Right),
      box(base + 17, 180, 363, "y-accel. (ms-2)", S::Right),
  };
}

// The gyro-unit part shared by the uRT and uMK forms; on the uMK form the boxes are numbered
// 196 and the lamps 185 above the uRT form's.
constexpr auto gyroPart(int b, int l, std::string_view serialCaption) {
  return std::array{
      box(3220 + b, 347, 63, "Heading"),
      box(3221 + b, 425, 63),
      lamp(3262 + l, 505, 45, "MAG", S::Above),
      lamp(3263 + l, 555, 45, "FOG free", S::Above),
      lamp(3264 + l, 604, 45, "FOG slaved", S::Above),
      lamp(3253 + l, 345, 93, "b0 sensor data OK"),
      lamp(3254 + l, 345, 106, "b1 initialised"),
      lamp(3255 + l, 345, 119, "b2 integrated angle"),
      lamp(3256 + l, 345, 132, "b3 zeroed, tracking"),
      lamp(3260 + l, 345, 145, "b4 slaved to magnetic"),
      lamp(3259 + l, 345, 158, "b5 lost magnetic"),
      lamp(3258 + l, 345, 171, "b6 fault"),
      lamp(3257 + l, 345, 184, "b7 good magnetic data"),
      box(3222 + b, 551, 118, "State Machine"),
      lamp(3261 + l, 553, 184, "water ingress"),
      box(3223 + b, 353, 210, serialCaption, S::Right),
      box(3224 + b, 516, 210, "firmware", S::Right),
      box(3225 + b, 353, 234, "mode", S::Right),
      box(3226 + b, 517, 234, "submode", S::Right),
      box(3227 + b, 354, 258, "rateskip", S::Right),
      box(3228 + b, 517, 258, "latitude", S::Right),
      lamp(3265 + l, 499, 260),
      box(3229 + b, 353, 283, "user bias", S::Right, 55, 14),
      lamp(3266 + l, 336, 284),
      box(3230 + b, 517, 283, "factory bias", S::Right, 55, 14),
      lamp(3267 + l, 499, 284),
      box(3231 + b, 353, 307, "hours run", S::Right, 55, 14),
      box(3232 + b, 517, 307, "slaving rate", S::Right, 55, 14),
      lamp(3268 + l, 499, 308),
      box(3233 + b, 343, 336, "raw FOG out", S::Right, 74, 14),
      box(3234 + b, 343, 359, "\u0394MAG-FOG", S::Right, 74, 14),
      box(3235 + b, 343, 382, "MAG error", S::Right, 74, 14),
      box(3236 + b, 505, 336, "slaving push", S::Right, 74, 14),
      box(3237 + b, 505, 360, "bias push", S::Right, 74, 14),
      box(3238 + b, 505, 383, "earth push", S::Right, 74, 14),
      text(490, 408, "Live Bias:", S::Left),
      lamp(3269 + l, 490, 408, "active"),
      lamp(3270 + l, 541, 408, "valid"),
      lamp(3271 + l, 587, 408, "stopped"),
      box(3239 + b, 352, 429, "measured bias", S::Right, 55, 14),
      box(3240 + b, 516, 429, "duration", S::Right, 55, 14),
  };
}

constexpr auto kUhmFields =
    join(uhmPart(3000, 3020), std::array{
                                  box(8030, 185, 63, "Uncorrected"),
                                  box(3018, 28, 418, "PC Data Packets received"),
                                  lamp(3028, 100, 414, "uHM Standard"),
                                  lamp(3029, 100, 427, "uHM Extended"),
                              });

constexpr auto kUrtFields =
    join(join(uhmPart(3200, 3243),
              std::array{
                  box(3218, 28, 455, "PC Data Packets received"),
                  lamp(3251, 100, 451, "uRT Standard"),
                  lamp(3252, 100, 464, "uRT Extended"),
              }),
         join(gyroPart(0, 0, "serial no."), std::array{
                                                box(3241, 348, 483, "NSG Heading"),
                                                box(3242, 426, 483),
                                                lamp(3272, 556, 468, "NSG detected"),
                                            }));

constexpr auto kUmkFields = join(
    std::array{
        box(3401, 29, 63, "MAG Heading"),
        box(3402, 107, 63),
        box(3403, 29, 93, "Pitch Angle"),
        box(3404, 107, 93),
        box(3405, 29, 123, "Roll Angle"),
        box(3406, 107, 123),
        box(3407, 29, 153, "Heave Acc. (ms-2)"),
        box(3408, 107, 153),
        box(3409, 29, 183, "Temperature (\u00B0C)"),
        box(3410, 107, 183),
        box(3411, 28, 217, "x-accel.", S::Right),
        box(3412, 180, 217, "y-accel. (ms-2)", S::Right),
        box(3413, 29, 246, "sensor serial no.", S::Right),
        box(3414, 30, 400, "PC Data Packets received"),
        lamp(3437, 100, 402, "uMK Standard"),
    },
    gyroPart(196, 185, "uMK serial no."));

constexpr std::array kUbxFields = {
    box(6107, 127, 51, "uBX PCB Type", S::Left, 179, 13),
    box(6108, 128, 78, "Primary Mode", S::Left, 178, 13),
    panel(6102, 23, 120, 290, 151, "Serial Port Connections"),
    lamp(6103, 118, 280, "Port data", S::Left),
    lamp(6104, 170, 280),
    lamp(6105, 222, 280),
    lamp(6106, 274, 280),
    box(6109, 128, 308, "Sub-Mode", S::Left, 178, 13),
    box(6110, 128, 335, "ASCII Mode", S::Left, 178, 13),
    box(6111, 128, 362, "PCB Serial No.", S::Left, 45, 13),
    box(6113, 251, 362, "Firmware", S::Left, 53, 13),
    box(6112, 102, 389, "uBX Hours run", S::Left, 73, 13),
    box(6114, 251, 389, "Autohead", S::Left, 53, 13),
    box(6116, 129, 416, "uBX Pwr-up Cycles", S::Left, 45, 13),
    box(6115, 252, 416, "Data pkts.", S::Left, 53, 13),
    box(6117, 141, 461, "NSG Heading", S::Left, 45, 13),
    lamp(6118, 221, 462, "NSG detected"),
};

constexpr std::array kUbxModesFields = {
    text(33, 44, "Select Mode to Show Connections", S::Right),
    lamp(6202, 93, 68, "Mode 0 - uHM Only (no NSG)"),
    lamp(6203, 93, 92, "Mode 1 - uRT & uHM (no NSG)"),
    lamp(6204, 93, 117, "Mode 2 - uMK Only (no NSG)"),
    lamp(6205, 93, 142, "Mode 3 - NSG Only"),
    lamp(6206, 93, 167, "Mode 4 - NSG & uHM Backup"),
    lamp(6207, 93, 192, "Mode 5 - NSG & uRT/uHM Backup"),
    lamp(6208, 93, 217, "Mode 6 - NSG & uMK Backup"),
    panel(6209, 24, 269, 290, 151, "Selected Mode Serial Port Connections:"),
    text(20, 436, "For Information Only !!", S::Right),
    text(20, 450, "Actual Mode is selected on PCB", S::Right),
};

}  // namespace

std::span<const ControlSpec> uhmDataFormFields() {
  return kUhmFields;
}
std::span<const ControlSpec> urtDataFormFields() {
  return kUrtFields;
}
std::span<const ControlSpec> umkDataFormFields() {
  return kUmkFields;
}
std::span<const ControlSpec> ubxDataFormFields() {
  return kUbxFields;
}
std::span<const ControlSpec> ubxModesFormFields() {
  return kUbxModesFields;
}

}  // namespace uhm
