// The kit on Qt Widgets. Forms are top-level widgets (frameless and masked when shaped to a
// background picture), controls are child widgets at pixel positions, canvases draw into an
// off-screen image that a refresh puts on screen, and the picture library is a Qt binary
// resource file whose pictures live under ":/gaugepix/<NAME>.png". On a high-density screen the
// same pictures drawn at two pixels a unit come from the file beside it with "@2x" after its
// name, under ":/gaugepix@2x/"; every place and size stays in units.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/kit.h"

class QFont;
class QImage;
class QWidget;

namespace uhm {

class ChartWidget;

class QtKit final : public Kit {
 public:
  // traceToStderr: the debug trace goes to standard error instead of nowhere.
  explicit QtKit(bool traceToStderr = false);
  ~QtKit() override;
  QtKit(const QtKit&) = delete;
  QtKit& operator=(const QtKit&) = delete;

  int run(KitClient& client) override;

  void openPictureLibrary(const std::string& path) override;
  PictureHandle loadPicture(std::string_view name) override;
  void freePicture(PictureHandle picture) override;
  void setDisplayPalette(DisplayPalette palette) override;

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
  bool writeChartFile(const ChartReport& report, const std::string& path,
                      std::string& error) override;

  BoxAnswer messageBox(std::string_view formName, std::string_view text, std::string_view title,
                       BoxButtons buttons) override;
  std::optional<std::string> openFileDialog(std::string_view formName,
                                            const FileDialogSpec& dialog) override;
  std::optional<std::string> saveFileDialog(std::string_view formName,
                                            const FileDialogSpec& dialog) override;

  void startTimer(int timerId, int periodMs) override;
  void stopTimer(int timerId) override;

  void trace(std::string_view line) override;

  // The widget of a form, for tests that look at pixels; nullptr when the form does not exist.
  QWidget* formWidget(std::string_view formName) const;
  // The widget of a control, for tests; nullptr when there is none.
  QWidget* controlWidget(std::string_view formName, int controlId) const;

 private:
  struct Form;
  struct Control;

  Form* findForm(std::string_view formName) const;
  ChartWidget* chartWidget(std::string_view formName, int chartId) const;
  // Its background picture (shaping the window when asked) or its plain body colour, in the
  // display palette.
  void paintFormBody(Form& form, bool shape);
  void applyColours(Control& control);
  void addShortcut(std::string_view formName, int functionKey, bool withControl, int controlId);
  // Gives the child forms of a form (and theirs) the enabled state the program set for them.
  void restoreChildForms(const std::string& parentName);
  void showLayer(std::string_view formName, int layer);
  Control* findControl(std::string_view formName, int controlId) const;
  const QImage* picture(PictureHandle handle) const;
  QFont font(int number) const;

  struct State;
  std::unique_ptr<State> d_;
};

}  // namespace uhm
