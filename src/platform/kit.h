// The GUI kit the program is written against: named forms holding numbered controls, pictures
// fetched by name, palette colours, message boxes, timers on the main window and a debug trace.
// QtKit implements it on Qt Widgets; the tests use FakeKit, which records every call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace uhm {

// One character cell of the kit is 8 × 16 pixels; forms given in cells are converted once.
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;

// Key colour of shaped backgrounds: pixels of this colour lie outside the form.
inline constexpr std::uint32_t kShapeKeyColour = 0x6B086B;  // RGB(107, 8, 107)

using WindowHandle = std::uintptr_t;
using PictureHandle = std::uintptr_t;  // 0 = nothing loaded; drawing it draws nothing
inline constexpr PictureHandle kNoPicture = 0;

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
};

enum class TextAlign { Left, Centre, Right };

// Palette index meaning "the kit's default colour for this kind of control".
inline constexpr int kDefaultColour = -1;

struct ControlSpec {
  int id = 0;
  ControlKind kind = ControlKind::Label;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::string_view text;  // caption, first list line, or "%NAME" picture; "|" breaks lines
  int font = 4;
  int foreground = kDefaultColour;
  int background = kDefaultColour;
  TextAlign align = TextAlign::Left;
  bool pressEvents = false;  // buttons: report Press and Release as well as Click
  int layer = 0;             // 0 = always shown; tab-strip pages use 1, 2, 3
};

// A control of the given kind and place with the defaults for everything else.
constexpr ControlSpec controlAt(int id, ControlKind kind, int left, int top, int width, int height,
                                std::string_view text = {}) {
  ControlSpec wanted;
  wanted.id = id;
  wanted.kind = kind;
  wanted.left = left;
  wanted.top = top;
  wanted.width = width;
  wanted.height = height;
  wanted.text = text;
  return wanted;
}

struct FormSpec {
  std::string_view name;     // registered name, any case
  std::string_view caption;  // window title
  std::string_view parent;   // registered name of the parent form, empty for none
  int width = 0;             // pixels of the client area
  int height = 0;
  std::string_view background;  // "%NAME": shaped to that picture and dragged by its body
};

enum class FontStyle { Variable, Fixed, BoldVariable };

enum class EventKind {
  Click,    // button released over itself, check box or option toggled
  Press,    // button pushed down (only with pressEvents)
  Release,  // button let go, wherever the mouse is (only with pressEvents): slid off it, released
            // outside it, the mouse taken away by another window, or the button disabled
  Change,   // drop-down, up-down or tab strip; value = new index or position
  Close,    // the window manager asks the form to close
};

enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

// What the kit calls back. The program entry hands one of these to Kit::run.
class KitClient {
 public:
  virtual ~KitClient() = default;
  // Called once, before the message loop starts.
  virtual void start() = 0;
  // Called while a form is being created, after the form itself exists and before it is shown.
  virtual void designForm(std::string_view formName) = 0;
  // Every event of every form.
  virtual void formEvent(std::string_view formName, int controlId, EventKind event, int value) = 0;
  // A timer of the main window fired; returns 1 when it was handled.
  virtual int timerTick(WindowHandle window, int timerId) = 0;
};

class Kit {
 public:
  virtual ~Kit() = default;

  // Runs the start routine and then the message loop until the main form is unloaded.
  // Returns the process exit code.
  virtual int run(KitClient& client) = 0;

  // --- picture library and pictures ---
  // Opens the picture library file; "%NAME" pictures come from it. No result: a missing
  // library only leaves pictures empty.
  virtual void openPictureLibrary(const std::string& path) = 0;
  // "%NAME" (any case) from the library, otherwise a picture file path.
  virtual PictureHandle loadPicture(std::string_view name) = 0;
  virtual void freePicture(PictureHandle picture) = 0;

  // --- fonts ---
  virtual void defineFont(int number, std::string_view face, int points, FontStyle style) = 0;

  // --- forms ---
  // Creates the form and calls KitClient::designForm during the call. False if it already exists.
  virtual bool createForm(const FormSpec& form) = 0;
  virtual void unloadForm(std::string_view formName) = 0;
  virtual bool formExists(std::string_view formName) const = 0;
  virtual WindowHandle windowHandle(std::string_view formName) const = 0;
  virtual void setFormEnabled(std::string_view formName, bool enabled) = 0;
  virtual void setFormIcon(std::string_view formName, PictureHandle picture) = 0;

  // --- controls ---
  virtual void addControl(std::string_view formName, const ControlSpec& control) = 0;
  virtual bool controlExists(std::string_view formName, int controlId) const = 0;
  virtual void setText(std::string_view formName, int controlId, std::string_view text) = 0;
  virtual std::string text(std::string_view formName, int controlId) const = 0;
  virtual void setColours(std::string_view formName, int controlId, int foreground,
                          int background) = 0;
  virtual void setEnabled(std::string_view formName, int controlId, bool enabled) = 0;
  virtual void setPicture(std::string_view formName, int controlId, PictureHandle picture) = 0;
  // Drop-down list or list box: the selected item, counted from 0 (-1 = none). Setting it
  // from the program reports no Change event.
  virtual void setSelection(std::string_view formName, int controlId, int index) = 0;
  virtual int selection(std::string_view formName, int controlId) const = 0;

  // List box: lines are only ever appended; scrolling shows the last one.
  virtual void addListLine(std::string_view formName, int controlId, std::string_view line) = 0;
  virtual int listLineCount(std::string_view formName, int controlId) const = 0;
  virtual void scrollListToEnd(std::string_view formName, int controlId) = 0;

  // Canvas: drawing goes to an off-screen copy that refreshCanvas puts on screen.
  virtual void drawPicture(std::string_view formName, int canvasId, PictureHandle picture, int x,
                           int y, int width, int height) = 0;
  virtual void drawLine(std::string_view formName, int canvasId, int x1, int y1, int x2, int y2,
                        int colour) = 0;
  virtual void refreshCanvas(std::string_view formName, int canvasId) = 0;

  // --- message boxes: "{!}" at the start gives a warning icon, "|" breaks the line ---
  virtual BoxAnswer messageBox(std::string_view formName, std::string_view text,
                               std::string_view title, BoxButtons buttons) = 0;

  // --- timers on the main window ---
  virtual void startTimer(int timerId, int periodMs) = 0;
  virtual void stopTimer(int timerId) = 0;

  // --- debug output ---
  virtual void trace(std::string_view line) = 0;
};

}  // namespace uhm
