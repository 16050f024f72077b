// The kit's chart control on Qt Charts: strips stacked over one time axis, their plot areas
// lined up so a time falls at the same x in each, events drawn across them, a cursor. The
// wheel zooms, dragging pans, a click places the cursor, a legend click shows or hides its
// series; each is reported, and the program answers with new content.
#pragma once

#include <QGraphicsView>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/qt_controls.h"

namespace uhm {

class ChartWidget final : public QGraphicsView {
 public:
  ChartWidget(QWidget* parent, int width, int height, ReportEvent report);
  ~ChartWidget() override;

  void show(const ChartContent& content, DisplayPalette palette);
  // The same content in another palette.
  void setDisplayPalette(DisplayPalette palette);
  const ChartContent& content() const;
  ChartSpan askedSpan() const;
  std::optional<double> clickedTime() const;
  // Draws what it shows into `target` on `painter`, at any size (a page, a picture twice the
  // screen's).
  void render(QPainter& painter, const QRectF& target);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Draws the content again in the widget's size and palette.
  void redraw();
  struct Parts;
  std::unique_ptr<Parts> d_;
};

// A chart report written to a PNG (twice the screen's pixels) or a PDF (one landscape A4 page),
// chosen by the path's extension. False, with the reason, when the file cannot be written.
[[nodiscard]] bool writeChartReport(const ChartReport& report, const std::string& path,
                                    std::string& error);

}  // namespace uhm
