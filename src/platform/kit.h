// The GUI kit the program is written against: named forms holding numbered controls, pictures
// fetched by name, palette colours, message boxes, timers on the main window and a debug trace.
// QtKit implements it on Qt Widgets; the tests use FakeKit, which records every call.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/display_preferences.h"
#include "forms/chart_content.h"
#include "forms/control_table.h"

namespace uhm {

// Form and library picture names are found whatever their case: the kits key them by their
// upper-case form (ASCII letters only, whatever the locale).
constexpr char upperCaseLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upperCaseName(std::string_view name) {
  std::string result(name);
  std::transform(result.begin(), result.end(), result.begin(), upperCaseLetter);
  return result;
}

// Orders names as their upper-case forms would be ordered, so a map keyed by upper-case names
// finds a name as it is given, without making its upper-case copy first.
struct NameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return upperCaseLetter(x) < upperCaseLetter(y);
    });
  }
};

using WindowHandle = std::uintptr_t;
using PictureHandle = std::uintptr_t;  // 0 = nothing loaded; drawing it draws nothing
inline constexpr PictureHandle kNoPicture = 0;

// Key colour of shaped backgrounds: pixels of this colour lie outside the form.
inline constexpr std::uint32_t kShapeKeyColour = 0x6B086B;  // RGB(107, 8, 107)

// A control of the given kind and place in pixels, with the defaults for everything else.
constexpr ControlSpec controlAt(int id, ControlKind kind, int left, int top, int width, int height,
                                std::string_view text = {}) {
  return form::control(id, kind, form::pixels(left, top, width, height), text);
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
  Change,   // drop-down, up-down or tab strip; value = new index, position or page (from 0)
  Close,    // the window manager asks the form to close
  // A chart: the user zoomed (the wheel) or panned (dragging), and chartSpan tells the span
  // asked for; or clicked in it, and chartCursor tells the time clicked; or clicked a legend
  // entry, value = the series (chartSeriesCount's order).
  ChartSpan,
  ChartCursor,
  ChartLegend,
};

struct ChartSpan {
  double fromMs = 0;
  double toMs = 0;
};

// A file dialog: what it asks and where it starts.
struct FileDialogSpec {
  std::string_view title;
  // Filters as "Description|pattern|Description|pattern", e.g. "LUT files|*.LUT|All files|*";
  // an extension matches in either case.
  std::string_view filters;
  std::string startFolder;
  std::string startName;  // the name offered at first (save dialogs)
  // Added to a name typed without an extension ("LUT": "table" is "table.LUT"); empty: none.
  std::string_view defaultExtension;
  bool acceptNewName = false;  // an open dialog that also takes a file that does not exist yet
};

struct CanvasPoint {
  int x = 0;
  int y = 0;
};

// Ok: one "OK" button; Close: one " Close " button; YesNo: "Yes" and "No".
enum class BoxButtons { Ok, Close, YesNo };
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
  [[nodiscard]] virtual int run(KitClient& client) = 0;

  // --- picture library and pictures ---
  // Opens the picture library file; "%NAME" pictures come from it. No result: a missing
  // library only leaves pictures empty.
  virtual void openPictureLibrary(const std::string& path) = 0;
  // "%NAME" (any case) from the library, otherwise a picture file path.
  virtual PictureHandle loadPicture(std::string_view name) = 0;
  virtual void freePicture(PictureHandle picture) = 0;
  // Shows everything in this palette's colours from now on: every picture and control on
  // every form, message boxes and dialogs included. What canvases hold was drawn in the old
  // one: the program draws them again.
  virtual void setDisplayPalette(DisplayPalette palette) = 0;

  // --- fonts ---
  virtual void defineFont(int number, std::string_view face, int points, FontStyle style) = 0;

  // --- forms ---
  // Creates the form and calls KitClient::designForm during the call. False if it already exists.
  [[nodiscard]] virtual bool createForm(const FormSpec& form) = 0;
  virtual void unloadForm(std::string_view formName) = 0;
  virtual bool formExists(std::string_view formName) const = 0;
  virtual WindowHandle windowHandle(std::string_view formName) const = 0;
  virtual void setFormEnabled(std::string_view formName, bool enabled) = 0;
  virtual void setFormIcon(std::string_view formName, PictureHandle picture) = 0;
  // Moves a form's top-left corner to `left`, `top` pixels from the top-left of the work area
  // of the screen it is on, keeping it on that screen.
  virtual void placeForm(std::string_view formName, int left, int top) = 0;

  // --- controls ---
  virtual void addControl(std::string_view formName, const ControlSpec& control) = 0;
  virtual bool controlExists(std::string_view formName, int controlId) const = 0;
  virtual void setText(std::string_view formName, int controlId, std::string_view text) = 0;
  virtual std::string text(std::string_view formName, int controlId) const = 0;
  virtual void setColours(std::string_view formName, int controlId, int foreground,
                          int background) = 0;
  virtual void setEnabled(std::string_view formName, int controlId, bool enabled) = 0;
  virtual void setPicture(std::string_view formName, int controlId, PictureHandle picture) = 0;
  // Drop-down list, list box or report list: the selected item or row, counted from 0 (-1 =
  // none). Setting it from the program reports no Change event; a report list's row chosen by
  // the user reports one with the row's place.
  virtual void setSelection(std::string_view formName, int controlId, int index) = 0;
  virtual int selection(std::string_view formName, int controlId) const = 0;

  // Check box or option button. Setting it from the program reports no event; setting an
  // option button clears the others of its group.
  virtual void setChecked(std::string_view formName, int controlId, bool checked) = 0;
  virtual bool checked(std::string_view formName, int controlId) const = 0;
  // Up-down: the position, kept within the control's range. Setting it reports no event.
  virtual void setUpDownPosition(std::string_view formName, int controlId, int position) = 0;
  virtual int upDownPosition(std::string_view formName, int controlId) const = 0;
  // Drop-down: replaces its items ("|" between them); nothing is selected afterwards.
  virtual void setItems(std::string_view formName, int controlId, std::string_view items) = 0;
  // Tab strip: the page shown (from 0), as if the user had chosen it, without an event.
  virtual void showPage(std::string_view formName, int controlId, int page) = 0;

  // Report list: rows of cells ("|" between them), placed at the top or the bottom by the
  // control's table row; clearing empties it and chooses none.
  virtual void addReportRow(std::string_view formName, int controlId, std::string_view cells) = 0;
  virtual void clearReportList(std::string_view formName, int controlId) = 0;
  virtual int reportRowCount(std::string_view formName, int controlId) const = 0;

  // Ctrl + function key `functionKey` (1-12) on the form reports a Click of `controlId`, as
  // if that control had been clicked (the control need not exist).
  virtual void addAccelerator(std::string_view formName, int functionKey, int controlId) = 0;
  // The same for the function key alone, without Ctrl.
  virtual void addFunctionKey(std::string_view formName, int functionKey, int controlId) = 0;
  // The same in every window of the program, the form's own disabled or not: a key that must
  // work from wherever the user is (dimming the screen at night).
  virtual void addProgramFunctionKey(std::string_view formName, int functionKey, int controlId) = 0;

  // List box: lines are appended at the end, and only the oldest are ever dropped; scrolling
  // shows the last one.
  virtual void addListLine(std::string_view formName, int controlId, std::string_view line) = 0;
  virtual void dropOldestListLines(std::string_view formName, int controlId, int count) = 0;
  virtual int listLineCount(std::string_view formName, int controlId) const = 0;
  virtual void scrollListToEnd(std::string_view formName, int controlId) = 0;

  // Canvas: drawing goes to an off-screen copy that refreshCanvas puts on screen.
  virtual void drawPicture(std::string_view formName, int canvasId, PictureHandle picture, int x,
                           int y, int width, int height) = 0;
  virtual void drawLine(std::string_view formName, int canvasId, int x1, int y1, int x2, int y2,
                        int colour) = 0;
  // Lines joining the points in turn, one pixel wide.
  virtual void drawPolyline(std::string_view formName, int canvasId,
                            std::span<const CanvasPoint> points, int colour) = 0;
  // Fills the whole canvas with a palette colour.
  virtual void clearCanvas(std::string_view formName, int canvasId, int colour) = 0;
  virtual void refreshCanvas(std::string_view formName, int canvasId) = 0;

  // Chart: shows this content from now on, in the display palette's colours.
  virtual void setChart(std::string_view formName, int chartId, const ChartContent& content) = 0;
  // The span the user last zoomed or panned to, and the time last clicked; the content's own
  // span and no time before any gesture.
  virtual ChartSpan chartSpan(std::string_view formName, int chartId) const = 0;
  virtual std::optional<double> chartCursor(std::string_view formName, int chartId) const = 0;
  // Writes a chart with its lines of text to a PNG or PDF file (by the path's extension), in
  // the day's colours whatever the palette; false with `error` set when it cannot.
  [[nodiscard]] virtual bool writeChartFile(const ChartReport& report, const std::string& path,
                                            std::string& error) = 0;

  // --- modal boxes and dialogs ---
  // The four timers keep running while any box or dialog is open, as on the original
  // platform: frames arrive, the panel moves, the link may be lost. State may change across
  // any box or dialog; read it again after one returns.

  // "{!}" at the start gives a warning icon, "|" breaks the line.
  virtual BoxAnswer messageBox(std::string_view formName, std::string_view text,
                               std::string_view title, BoxButtons buttons) = 0;
  // The chosen path, or nothing when the user cancels. An open dialog accepts only an
  // existing file unless the dialog takes new names too; a save dialog always does.
  virtual std::optional<std::string> openFileDialog(std::string_view formName,
                                                    const FileDialogSpec& dialog) = 0;
  virtual std::optional<std::string> saveFileDialog(std::string_view formName,
                                                    const FileDialogSpec& dialog) = 0;

  // --- timers on the main window ---
  virtual void startTimer(int timerId, int periodMs) = 0;
  virtual void stopTimer(int timerId) = 0;

  // --- debug output ---
  virtual void trace(std::string_view line) = 0;
};

}  // namespace uhm
