// A kit without a screen: it records every form, control, drawing, box, dialog, timer and
// trace, and answers message boxes and file dialogs from a script, so modal flows are testable
// tick by tick. A call that names a control its form does not have throws, which fails the
// test: a form's table and the code that drives it cannot drift apart unseen. (A call on a
// form that does not exist is ignored, as the real kit ignores it.)
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit.h"

namespace uhm::test {

struct FakeControl {
  ControlSpec wanted;
  std::string text;
  int foreground = kDefaultColour;
  int background = kDefaultColour;
  bool enabled = true;
  bool checked = false;
  int position = 0;                   // up-down
  std::string pictureName;            // name of the picture last put in, empty for none
  std::vector<std::string> lines;     // list box lines, report list rows in screen order
  int scrolledToLine = -1;            // index of the last line scrolled to
  int selection = -1;                 // drop-down or list box; tab strip: the page shown
  std::vector<std::string> items;     // drop-down
  std::optional<ChartContent> chart;  // a chart's last content
  int chartsSet = 0;                  // how many times it was given content
  ChartSpan chartSpan;                // what the user last asked of a chart
  std::optional<double> chartCursor;
};

struct FakeForm {
  std::string name;  // as registered (upper case)
  std::string caption;
  std::string parent;
  std::string background;
  int width = 0;
  int height = 0;
  bool enabled = true;
  std::string iconName;
  std::map<int, FakeControl> controls;
  std::vector<int> creationOrder;
  std::map<int, int> accelerators;      // function key -> control id (with Ctrl)
  std::map<int, int> functionKeys;      // function key -> control id (alone)
  std::optional<CanvasPoint> placedAt;  // where placeForm put it; none: centred
};

struct CanvasDraw {
  std::string form;
  int canvas = 0;
  std::string picture;  // picture name, "line", "polyline" or "clear"
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int colour = -1;                  // lines, polylines and clears
  std::vector<CanvasPoint> points;  // polylines
};

struct ShownBox {
  std::string form;
  std::string text;
  std::string title;
  BoxButtons buttons = BoxButtons::Ok;
};

struct ShownDialog {
  std::string form;
  bool save = false;
  std::string title;
  std::string filters;
  std::string startFolder;
  std::string startName;
  bool acceptNewName = false;
  std::string defaultExtension;
};

struct FontDefinitionRecord {
  int number;
  std::string face;
  int points;
  FontStyle style;
};

class FakeKit final : public Kit {
 public:
  int run(KitClient& client) override;

  void openPictureLibrary(const std::string& path) override { libraryPath = path; }
  PictureHandle loadPicture(std::string_view name) override;
  void freePicture(PictureHandle picture) override;
  void setDisplayPalette(DisplayPalette palette) override { displayPalette = palette; }

  void defineFont(int number, std::string_view face, int points, FontStyle style) override;

  bool createForm(const FormSpec& form) override;
  void unloadForm(std::string_view formName) override;
  bool formExists(std::string_view formName) const override;
  void placeForm(std::string_view formName, int left, int top) override;
  WindowHandle windowHandle(std::string_view formName) const override;
  void setFormEnabled(std::string_view formName, bool enabled) override;
  void setFormIcon(std::string_view formName, PictureHandle picture) override;

  void addControl(std::string_view formName, const ControlSpec& control) override;
  bool controlExists(std::string_view formName, int controlId) const override;
  void setText(std::string_view formName, int controlId, std::string_view text) override;
  std::string text(std::string_view formName, int controlId) const override;
  void setColours(std::string_view formName, int controlId, int foreground,
                  int background) override;
  void setEnabled(std::string_view formName, int controlId, bool enabled) override;
  void setPicture(std::string_view formName, int controlId, PictureHandle picture) override;
  void setSelection(std::string_view formName, int controlId, int index) override;
  int selection(std::string_view formName, int controlId) const override;
  void setChecked(std::string_view formName, int controlId, bool checked) override;
  bool checked(std::string_view formName, int controlId) const override;
  void setUpDownPosition(std::string_view formName, int controlId, int position) override;
  int upDownPosition(std::string_view formName, int controlId) const override;
  void setItems(std::string_view formName, int controlId, std::string_view items) override;
  void showPage(std::string_view formName, int controlId, int page) override;
  void addReportRow(std::string_view formName, int controlId, std::string_view cells) override;
  void clearReportList(std::string_view formName, int controlId) override;
  int reportRowCount(std::string_view formName, int controlId) const override;
  void addAccelerator(std::string_view formName, int functionKey, int controlId) override;
  void addFunctionKey(std::string_view formName, int functionKey, int controlId) override;
  void addProgramFunctionKey(std::string_view formName, int functionKey, int controlId) override;

  void addListLine(std::string_view formName, int controlId, std::string_view line) override;
  void dropOldestListLines(std::string_view formName, int controlId, int count) override;
  int listLineCount(std::string_view formName, int controlId) const override;
  void scrollListToEnd(std::string_view formName, int controlId) override;

  void drawPicture(std::string_view formName, int canvasId, PictureHandle picture, int x, int y,
                   int width, int height) override;
  void drawLine(std::string_view formName, int canvasId, int x1, int y1, int x2, int y2,
                int colour) override;
  void drawPolyline(std::string_view formName, int canvasId, std::span<const CanvasPoint> points,
                    int colour) override;
  void clearCanvas(std::string_view formName, int canvasId, int colour) override;
  void refreshCanvas(std::string_view formName, int canvasId) override;

  void setChart(std::string_view formName, int chartId, const ChartContent& content) override;
  ChartSpan chartSpan(std::string_view formName, int chartId) const override;
  std::optional<double> chartCursor(std::string_view formName, int chartId) const override;
  // Records the report; fails with `chartFileError` when it is set.
  bool writeChartFile(const ChartReport& report, const std::string& path,
                      std::string& error) override;

  BoxAnswer messageBox(std::string_view formName, std::string_view text, std::string_view title,
                       BoxButtons buttons) override;
  std::optional<std::string> openFileDialog(std::string_view formName,
                                            const FileDialogSpec& dialog) override;
  std::optional<std::string> saveFileDialog(std::string_view formName,
                                            const FileDialogSpec& dialog) override;

  void startTimer(int timerId, int periodMs) override { timers[timerId] = periodMs; }
  void stopTimer(int timerId) override;

  void trace(std::string_view line) override { traces.emplace_back(line); }

  // --- what tests drive ---
  void click(std::string_view formName, int controlId);
  void press(std::string_view formName, int controlId);
  void release(std::string_view formName, int controlId);
  // The user picks an entry, moves an up-down or turns to a tab page: the control shows the
  // value and the form gets the Change event.
  void change(std::string_view formName, int controlId, int value);
  // The user zooms or pans a chart to this span, clicks it at this time, or clicks a series'
  // legend entry.
  void askChartSpan(std::string_view formName, int chartId, ChartSpan span);
  void clickChart(std::string_view formName, int chartId, double ms);
  void clickChartLegend(std::string_view formName, int chartId, int series);
  // The user presses Ctrl + the function key on the form.
  void pressAccelerator(std::string_view formName, int functionKey);
  std::map<int, std::pair<std::string, int>> programFunctionKeys;  // key -> form, control id
  // The key pressed on the form: its own key, or else a key of the whole program.
  void pressFunctionKey(std::string_view formName, int functionKey);
  // Delivers one tick of a main-window timer through the client; returns the hook's result.
  int tick(int timerId);

  // --- what tests look at ---
  FakeForm* form(std::string_view formName);
  FakeControl* control(std::string_view formName, int controlId);
  const std::vector<std::string>& lines(std::string_view formName, int controlId);

  KitClient* client = nullptr;
  std::string libraryPath;
  bool libraryAvailable = true;  // false: every "%NAME" load yields nothing
  std::map<std::string, FakeForm> forms;
  std::vector<std::string> unloadedForms;
  std::vector<FontDefinitionRecord> fonts;
  std::map<int, int> timers;  // running timers: id -> period in ms
  std::vector<std::string> traces;
  DisplayPalette displayPalette = DisplayPalette::Day;
  std::vector<CanvasDraw> draws;
  std::vector<std::pair<std::string, int>> refreshes;
  std::vector<ShownBox> boxes;
  std::vector<ShownDialog> dialogs;
  // Where unloads and timer stops are noted in order, beside the ports' notes; nullptr for none.
  std::vector<std::string>* journal = nullptr;
  std::deque<BoxAnswer> boxAnswers;  // answers for Yes/No boxes, in order; No when empty
  std::deque<std::optional<std::string>> dialogAnswers;  // paths chosen; cancel when empty
  // Runs while a box or dialog is open, as the timers and the sensor do on the real platform:
  // a test feeds frames or runs ticks here to see that the program reads its state again.
  std::function<void()> whileModal;
  std::vector<std::pair<std::string, ChartReport>> chartFiles;  // path, report
  std::string chartFileError;  // non-empty: writing a chart file fails with it
  std::map<PictureHandle, std::string> loadedPictures;
  int picturesFreed = 0;

 private:
  // The control a call names: nullptr when the form does not exist; throws when the form
  // exists and has no such control.
  FakeControl* named(std::string_view formName, int controlId, const char* call);
  const FakeControl* named(std::string_view formName, int controlId, const char* call) const;
  void event(std::string_view formName, int controlId, EventKind kind, int value);
  void runWhileModal();
  std::string nameOf(PictureHandle picture) const;
  PictureHandle nextPicture_ = 1;
  WindowHandle nextWindow_ = 0x1000;
  std::map<std::string, WindowHandle> windows_;
};

}  // namespace uhm::test
