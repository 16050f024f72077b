// A kit that does nothing, for benchmarks that must measure the program and not a fake, and
// fuzz targets that must not grow with the run. With formsOpen every form is taken to be
// open, so the program's updates of its forms run too (onto nothing).
#pragma once

#include "platform/kit.h"

namespace uhm::test {

// Implements the Kit interface with calls that return at once and keep nothing: setters discard
// their arguments and queries give fixed answers. The one piece of state is the flag from the
// constructor, which only formExists() reports. Because nothing is stored, a value that was set
// cannot be read back, and memory use does not grow with the number of calls. Code that needs to
// see its own changes again, or waits for an event from the kit, cannot be exercised with this
// class.
class NullKit final : public Kit {
 public:
  explicit NullKit(bool formsOpen = false) : formsOpen_(formsOpen) {}

  // Returns without calling the client, so there is no event loop; the caller has to drive the
  // program itself.
  int run(KitClient&) override { return 0; }
  void openPictureLibrary(const std::string&) override {}
  PictureHandle loadPicture(std::string_view) override { return kNoPicture; }
  void freePicture(PictureHandle) override {}
  void setDisplayPalette(DisplayPalette) override {}
  void defineFont(int, std::string_view, int, FontStyle) override {}
  // Reports success, yet formExists() does not change: with the flag off, a form just created
  // still counts as absent.
  bool createForm(const FormSpec&) override { return true; }
  void unloadForm(std::string_view) override {}
  // The same answer for every name, including forms never created or already unloaded.
  bool formExists(std::string_view) const override { return formsOpen_; }
  WindowHandle windowHandle(std::string_view) const override { return 0; }
  void setFormEnabled(std::string_view, bool) override {}
  void setFormIcon(std::string_view, PictureHandle) override {}
  void placeForm(std::string_view, int, int) override {}
  void addControl(std::string_view, const ControlSpec&) override {}
  // False even with formsOpen, so code that checks for a control before touching it takes the
  // absent branch.
  bool controlExists(std::string_view, int) const override { return false; }
  void setText(std::string_view, int, std::string_view) override {}
  std::string text(std::string_view, int) const override { return {}; }
  void setColours(std::string_view, int, int, int) override {}
  void setEnabled(std::string_view, int, bool) override {}
  void setPicture(std::string_view, int, PictureHandle) override {}
  void setSelection(std::string_view, int, int) override {}
  // Stays -1 whatever setSelection() was given.
  int selection(std::string_view, int) const override { return -1; }
  void setChecked(std::string_view, int, bool) override {}
  bool checked(std::string_view, int) const override { return false; }
  void setUpDownPosition(std::string_view, int, int) override {}
  int upDownPosition(std::string_view, int) const override { return 0; }
  void setItems(std::string_view, int, std::string_view) override {}
  void showPage(std::string_view, int, int) override {}
  void addReportRow(std::string_view, int, std::string_view) override {}
  void clearReportList(std::string_view, int) override {}
  // Remains 0 however many rows were added.
  int reportRowCount(std::string_view, int) const override { return 0; }
  void addAccelerator(std::string_view, int, int) override {}
  void addFunctionKey(std::string_view, int, int) override {}
  void addProgramFunctionKey(std::string_view, int, int) override {}
  void addListLine(std::string_view, int, std::string_view) override {}
  void dropOldestListLines(std::string_view, int, int) override {}
  // Remains 0 as well, so a caller that trims the list by this count finds nothing to drop.
  int listLineCount(std::string_view, int) const override { return 0; }
  void scrollListToEnd(std::string_view, int) override {}
  void drawPicture(std::string_view, int, PictureHandle, int, int, int, int) override {}
  void drawLine(std::string_view, int, int, int, int, int, int) override {}
  void drawPolyline(std::string_view, int, std::span<const CanvasPoint>, int) override {}
  void clearCanvas(std::string_view, int, int) override {}
  void refreshCanvas(std::string_view, int) override {}
  void setChart(std::string_view, int, const ChartContent&) override {}
  ChartSpan chartSpan(std::string_view, int) const override { return {}; }
  std::optional<double> chartCursor(std::string_view, int) const override { return std::nullopt; }
  // Reports failure and leaves the caller's error string untouched.
  bool writeChartFile(const ChartReport&, const std::string&, std::string&) override {
    return false;
  }
  // Answers Ok immediately, whichever buttons were asked for, so no run blocks on a question.
  BoxAnswer messageBox(std::string_view, std::string_view, std::string_view, BoxButtons) override {
    return BoxAnswer::Ok;
  }
  // No value means no file name, so the code that would open the chosen file gets none to work
  // with; saveFileDialog() answers likewise.
  std::optional<std::string> openFileDialog(std::string_view, const FileDialogSpec&) override {
    return std::nullopt;
  }
  std::optional<std::string> saveFileDialog(std::string_view, const FileDialogSpec&) override {
    return std::nullopt;
  }
  // Timers are accepted but never fire, so periodic work has to be triggered by the caller.
  void startTimer(int, int) override {}
  void stopTimer(int) override {}
  void trace(std::string_view) override {}

 private:
  bool formsOpen_;
};

}  // namespace uhm::test
