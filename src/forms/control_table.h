// One row of a form's control table, and the builders every table is written with. Shared by
// the program (which creates the controls through the kit) and the picture generator (which
// draws the captions of a form's background beside the same controls). Depends on nothing.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace uhm {

// One character cell of the kit is 8 × 16 pixels; positions given in cells are converted once,
// by the builders below.
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;

enum class ControlKind {
  Label,
  Button,
  MultiLineButton,
  CheckBox,
  OptionButton,
  DropDown,
  UpDown,
  Frame,
  TabStrip,
  ListBox,
  ReportList,
  Picture,
  Canvas,
  TextBox,
  Chart,
};
inline constexpr int kControlKindCount = 15;

enum class TextAlign { Left, Centre, Right };

// Palette index meaning "the kit's default colour for this kind of control".
inline constexpr int kDefaultColour = -1;

// How the background picture of a form frames a control and where it writes its caption.
enum class ArtFrame { None, Box, Panel };
enum class CaptionSide { Above, AboveCentred, Right, Left };

struct ControlSpec {
  int id = 0;  // 0: a caption of the background picture with no control under it
  ControlKind kind = ControlKind::Label;
  int left = 0;  // pixels of the form's client area
  int top = 0;
  int width = 0;
  int height = 0;
  // Caption; for a drop-down, report list or tab strip its items, columns or page names
  // separated by "|"; "%NAME" for a picture; "|" breaks the lines of a caption.
  std::string_view text;
  int font = 4;
  int foreground = kDefaultColour;
  int background = kDefaultColour;
  TextAlign align = TextAlign::Left;
  bool pressEvents = false;  // buttons: report Press and Release as well as Click
  int layer = 0;             // 0 = always shown; a tab strip's pages are layers 1, 2, 3, ...
  int group = 0;             // option buttons: only buttons of one group exclude each other
  int minimum = 0;           // up-down range
  int maximum = 0;
  bool checked = false;      // check box or option button at creation
  bool newestFirst = false;  // report list: rows added at the top
  // What the background picture draws for this control (the picture generator only).
  std::string_view artCaption;
  CaptionSide captionSide = CaptionSide::Above;
  ArtFrame artFrame = ArtFrame::None;
};

namespace form {

// --- places: pixels, or character cells (fractions allowed, as the kit allows them) ---
struct Place {
  int left;
  int top;
  int width;
  int height;
};
constexpr Place pixels(int left, int top, int width, int height) {
  return {left, top, width, height};
}
constexpr int cellX(double columns) {
  return static_cast<int>(columns * kCellWidth + (columns >= 0 ? 0.5 : -0.5));
}
constexpr int cellY(double rows) {
  return static_cast<int>(rows * kCellHeight + (rows >= 0 ? 0.5 : -0.5));
}
constexpr Place cells(double column, double row, double columns, double rows) {
  return {cellX(column), cellY(row), cellX(columns), cellY(rows)};
}

constexpr ControlSpec control(int id, ControlKind kind, Place at, std::string_view text = {}) {
  ControlSpec row;
  row.id = id;
  row.kind = kind;
  row.left = at.left;
  row.top = at.top;
  row.width = at.width;
  row.height = at.height;
  row.text = text;
  return row;
}

// --- one builder per kind ---
constexpr ControlSpec label(int id, Place at, std::string_view text = {}) {
  return control(id, ControlKind::Label, at, text);
}
constexpr ControlSpec button(int id, Place at, std::string_view caption) {
  return control(id, ControlKind::Button, at, caption);
}
constexpr ControlSpec multiLineButton(int id, Place at, std::string_view caption) {
  return control(id, ControlKind::MultiLineButton, at, caption);
}
// A button held down for as long as the mouse holds it (press, release and click events).
constexpr ControlSpec holdButton(int id, Place at, std::string_view caption) {
  ControlSpec row = control(id, ControlKind::Button, at, caption);
  row.pressEvents = true;
  return row;
}
constexpr ControlSpec checkBox(int id, Place at, std::string_view caption, bool checked = false) {
  ControlSpec row = control(id, ControlKind::CheckBox, at, caption);
  row.checked = checked;
  return row;
}
constexpr ControlSpec option(int id, int group, Place at, std::string_view caption,
                             bool checked = false) {
  ControlSpec row = control(id, ControlKind::OptionButton, at, caption);
  row.group = group;
  row.checked = checked;
  return row;
}
constexpr ControlSpec upDown(int id, Place at, int minimum, int maximum) {
  ControlSpec row = control(id, ControlKind::UpDown, at);
  row.minimum = minimum;
  row.maximum = maximum;
  return row;
}
// A line of text the user types (a host name); the program reads it with the kit's text().
constexpr ControlSpec textBox(int id, Place at, std::string_view initial = {}) {
  return control(id, ControlKind::TextBox, at, initial);
}
// Items separated by "|".
constexpr ControlSpec dropDown(int id, Place at, std::string_view items) {
  return control(id, ControlKind::DropDown, at, items);
}
constexpr ControlSpec frame(int id, Place at, std::string_view caption) {
  return control(id, ControlKind::Frame, at, caption);
}
// Page names separated by "|"; page n shows the controls of layer n.
constexpr ControlSpec tabStrip(int id, Place at, std::string_view pages) {
  return control(id, ControlKind::TabStrip, at, pages);
}
constexpr ControlSpec listBox(int id, Place at, std::string_view firstLine = {}) {
  return control(id, ControlKind::ListBox, at, firstLine);
}
// Column titles separated by "|".
constexpr ControlSpec reportList(int id, Place at, std::string_view columns,
                                 bool newestFirst = false) {
  ControlSpec row = control(id, ControlKind::ReportList, at, columns);
  row.newestFirst = newestFirst;
  return row;
}
constexpr ControlSpec picture(int id, Place at, std::string_view name = {}) {
  return control(id, ControlKind::Picture, at, name);
}
constexpr ControlSpec canvas(int id, Place at) {
  return control(id, ControlKind::Canvas, at);
}
constexpr ControlSpec chart(int id, Place at) {
  return control(id, ControlKind::Chart, at);
}

// --- modifiers ---
constexpr ControlSpec onPage(int page, ControlSpec row) {
  row.layer = page;
  return row;
}
constexpr ControlSpec withFont(int font, ControlSpec row) {
  row.font = font;
  return row;
}
constexpr ControlSpec coloured(int foreground, int background, ControlSpec row) {
  row.foreground = foreground;
  row.background = background;
  return row;
}
constexpr ControlSpec aligned(TextAlign align, ControlSpec row) {
  row.align = align;
  return row;
}
// The background picture frames the control and writes its caption beside it.
constexpr ControlSpec drawnWith(ArtFrame frameStyle, std::string_view caption, CaptionSide side,
                                ControlSpec row) {
  row.artFrame = frameStyle;
  row.artCaption = caption;
  row.captionSide = side;
  return row;
}
// A caption of the background picture with no control under it, placed as if beside a
// control at `at`.
constexpr ControlSpec artCaption(Place at, std::string_view caption, CaptionSide side) {
  return drawnWith(ArtFrame::None, caption, side, control(0, ControlKind::Label, at));
}

// Two tables as one.
template <std::size_t A, std::size_t B>
constexpr std::array<ControlSpec, A + B> join(const std::array<ControlSpec, A>& a,
                                              const std::array<ControlSpec, B>& b) {
  std::array<ControlSpec, A + B> both{};
  for (std::size_t i = 0; i < A; ++i)
    both[i] = a[i];
  for (std::size_t i = 0; i < B; ++i)
    both[A + i] = b[i];
  return both;
}

}  // namespace form

// The row of a control in a table; nullptr when the table has none with that id.
constexpr const ControlSpec* findControl(std::span<const ControlSpec> table, int id) {
  for (const ControlSpec& row : table) {
    if (row.id == id && id != 0) return &row;
  }
  return nullptr;
}

}  // namespace uhm
