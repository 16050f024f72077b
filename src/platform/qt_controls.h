// The widgets behind the kit's control kinds, and the events each reports.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <string_view>

#include "platform/kit.h"

class QButtonGroup;

namespace uhm {

// "|" is the kit's line break in captions and message texts.
QString kitText(std::string_view text);
QString withLineBreaks(std::string_view text);
QStringList kitItems(std::string_view items);

// A canvas: everything is drawn into an off-screen image; a refresh shows it.
class CanvasWidget final : public QWidget {
 public:
  CanvasWidget(QWidget* parent, int width, int height);
  // Holds `pixelsPerUnit` pixels to a unit each way from now on, cleared to black. Drawing on
  // it stays in units.
  void setScale(int pixelsPerUnit);
  QImage& image() { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

using ReportEvent = std::function<void(EventKind event, int value)>;

// Creates the widget of a control on `parent` with its initial content and connects the
// events the kit reports. `optionGroup` is the group an option button joins (nullptr for the
// other kinds). Geometry, font and colours are left to the caller.
QWidget* createControlWidget(QWidget* parent, const ControlSpec& control, const ReportEvent& report,
                             QButtonGroup* optionGroup);

}  // namespace uhm
