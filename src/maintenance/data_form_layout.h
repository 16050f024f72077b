// Where the value boxes and lamps of the data forms sit, with the captions that the forms'
// background pictures carry beside them. The forms and the picture generator both read these
// tables, so captions and controls line up.
#pragma once

#include <span>
#include <string_view>

namespace uhm {

enum class FieldKind { Box, Lamp, Picture, CaptionOnly };
enum class CaptionSide { Above, Right, Left };

struct FieldLayout {
  int id;  // 0 for a caption that belongs to no control
  int left;
  int top;
  int width;
  int height;
  FieldKind kind;
  std::string_view caption;
  CaptionSide side;
};

inline constexpr int kUhmDataFormWidth = 338;
inline constexpr int kUhmDataFormHeight = 483;
inline constexpr int kUrtDataFormWidth = 669;
inline constexpr int kUrtDataFormHeight = 520;
inline constexpr int kUmkDataFormWidth = 669;
inline constexpr int kUmkDataFormHeight = 465;
inline constexpr int kUbxDataFormWidth = 338;
inline constexpr int kUbxDataFormHeight = 521;
inline constexpr int kUbxModesFormWidth = 338;
inline constexpr int kUbxModesFormHeight = 467;

std::span<const FieldLayout> uhmDataFormFields();
std::span<const FieldLayout> urtDataFormFields();
std::span<const FieldLayout> umkDataFormFields();
std::span<const FieldLayout> ubxDataFormFields();
std::span<const FieldLayout> ubxModesFormFields();

}  // namespace uhm
