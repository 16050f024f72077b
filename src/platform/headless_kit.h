// A kit that draws nothing, for running without a display (--headless): forms and controls
// are kept as data so the program reads back what it wrote, the timers run on Qt's core event
// loop, and a message box is written to standard output (where the program writes its status
// lines) and answered as if nobody were there to say Yes.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/kit.h"

// Declared only, which keeps Qt's headers out of every file that includes this one.
class QTimer;

namespace uhm {

// Overrides with an empty body concern what could only be seen on a screen, and they keep nothing.
// Those that return a value give the answer of a kit where nobody acts: no rows, no click, no file
// chosen. The rest work on forms_, timers_ and the two handle counters.
class HeadlessKit final : public Kit {
 public:
  // The stream stays the caller's: it is written and flushed but never closed here, so it must
  // outlive the kit.
  explicit HeadlessKit(std::FILE* out = stdout, bool traceToStderr = false);
  ~HeadlessKit() override;
  // Timer callbacks hold this object's address, so it must stay where it was built; deleting the
  // copies also leaves it without a move.
  HeadlessKit(const HeadlessKit&) = delete;
  HeadlessKit& operator=(const HeadlessKit&) = delete;

  int run(KitClient& client) override;

  void openPictureLibrary(const std::string&) override {}
  PictureHandle loadPicture(std::string_view name) override;
  void freePicture(PictureHandle) override {}
  void setDisplayPalette(DisplayPalette) override {}
  void defineFont(int, std::string_view, int, FontStyle) override {}

  bool createForm(const FormSpec& form) override;
  void unloadForm(std::string_view formName) override;
  bool formExists(std::string_view formName) const override;
  void placeForm(std::string_view, int, int) override {}
  WindowHandle windowHandle(std::string_view formName) const override;
  void setFormEnabled(std::string_view, bool) override {}
  void setFormIcon(std::string_view, PictureHandle) override {}

  void addControl(std::string_view formName, const ControlSpec& control) override;
  bool controlExists(std::string_view formName, int controlId) const override;
  void setText(std::string_view formName, int controlId, std::string_view text) override;
  std::string text(std::string_view formName, int controlId) const override;
  void setColours(std::string_view, int, int, int) override {}
  void setEnabled(std::string_view, int, bool) override {}
  void setPicture(std::string_view, int, PictureHandle) override {}
  void setSelection(std::string_view formName, int controlId, int index) override;
  int selection(std::string_view formName, int controlId) const override;
  void setChecked(std::string_view formName, int controlId, bool checked) override;
  bool checked(std::string_view formName, int controlId) const override;
  void setUpDownPosition(std::string_view formName, int controlId, int position) override;
  int upDownPosition(std::string_view formName, int controlId) const override;
  void setItems(std::string_view, int, std::string_view) override {}
  void showPage(std::string_view, int, int) override {}
  void addReportRow(std::string_view, int, std::string_view) override {}
  void clearReportList(std::string_view, int) override {}
  // Matches addReportRow, which discards its row: the count stays 0 however many are added.
  int reportRowCount(std::string_view, int) const override { return 0; }
  void addAccelerator(std::string_view, int, int) override {}
  void addFunctionKey(std::string_view, int, int) override {}
  void addProgramFunctionKey(std::string_view, int, int) override {}
  void addListLine(std::string_view formName, int controlId, std::string_view line) override;
  void dropOldestListLines(std::string_view formName, int controlId, int count) override;
  int listLineCount(std::string_view formName, int controlId) const override;
  void scrollListToEnd(std::string_view, int) override {}
  void drawPicture(std::string_view, int, PictureHandle, int, int, int, int) override {}
  void drawLine(std::string_view, int, int, int, int, int, int) override {}
  void drawPolyline(std::string_view, int, std::span<const CanvasPoint>, int) override {}
  void clearCanvas(std::string_view, int, int) override {}
  void refreshCanvas(std::string_view, int) override {}
  void setChart(std::string_view, int, const ChartContent&) override {}
  ChartSpan chartSpan(std::string_view, int) const override { return {}; }
  std::optional<double> chartCursor(std::string_view, int) const override { return std::nullopt; }
  // Fails every time without touching the path, and replaces whatever `error` held with the
  // reason.
  bool writeChartFile(const ChartReport&, const std::string&, std::string& error) override {
    error = "no charts without a screen";
    return false;
  }

  BoxAnswer messageBox(std::string_view formName, std::string_view text, std::string_view title,
                       BoxButtons buttons) override;
  // The same answer as a user cancelling, so callers follow their cancel path; saveFileDialog does
  // likewise.
  std::optional<std::string> openFileDialog(std::string_view, const FileDialogSpec&) override {
    return std::nullopt;
  }
  std::optional<std::string> saveFileDialog(std::string_view, const FileDialogSpec&) override {
    return std::nullopt;
  }

  void startTimer(int timerId, int periodMs) override;
  void stopTimer(int timerId) override;
  void trace(std::string_view line) override;

 private:
  struct Control {
    // The specification as given to addControl. Only its minimum and maximum are read again, to
    // limit the up-down position; the current text and check mark live in the fields below.
    ControlSpec row;
    std::string text;
    // -1 means nothing selected, which is also what selection returns for a control that does not
    // exist. An index is stored as given, with no check against a number of items.
    int selection = -1;
    bool checked = false;
    // Becomes the row's minimum when the control is added, and is kept between its limits by
    // setUpDownPosition.
    int position = 0;
    int lines = 0;
  };
  struct Form {
    // 0 stands for no window; createForm gives a number from 1 up as soon as the entry is made.
    WindowHandle handle = 0;
    std::map<int, Control> controls;
  };
  // Null when the form or the control is absent. The pointer stays good while other controls are
  // added, since map entries do not move, but not past the unloading of its form.
  Control* find(std::string_view formName, int controlId);
  const Control* find(std::string_view formName, int controlId) const;

  std::FILE* out_;
  bool traceToStderr_;
  // Not owned, and null until run. A form created before that is registered without a designForm
  // call, and the pointer is kept after run returns, so the client must outlive any later use of
  // the kit.
  KitClient* client_ = nullptr;
  // Upper-case name of the first form created, never cleared or changed afterwards. Creating a
  // form of that name again after an unload makes it the main form once more.
  std::string mainForm_;
  // Keys must go through upperCaseName, on insertion and on lookup alike: "Main" and "MAIN" are
  // one form.
  std::map<std::string, Form> forms_;
  // Entries are added by startTimer and stay until the kit is destroyed; a stopped timer waits
  // here to be started again.
  std::map<int, std::unique_ptr<QTimer>> timers_;
  // Goes up with each form created and never back, so a form unloaded and made again gets a new
  // handle and an old one cannot match it.
  WindowHandle nextHandle_ = 1;
  PictureHandle nextPicture_ = 1;
};

}  // namespace uhm
