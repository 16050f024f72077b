#include "platform/qt_chart.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTimeZone>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "platform/files.h"
#include "platform/qt_colours.h"
#include "text/time_ticks.h"

namespace uhm {
namespace {

// Every strip's plot area has the same left and right edges, so a time falls at the same x in
// each: the value axis's labels and title on the left, the legend on the right.
constexpr double kLeftMargin = 84;
constexpr double kLegendWidth = 136;
constexpr double kTopMargin = 6;
constexpr double kBottomMargin = 4;
constexpr double kTimeLabels = 22;  // the time axis's labels, under the last strip
constexpr int kNamedMarks = 40;     // more marks than this in the span are lines alone
constexpr double kDragThreshold = 3;
constexpr double kShortestSpanMs = 5'000;
constexpr int kTextPixels = 10;

// The kit's colour numbers of the chart's parts (as widgets: at night they turn over, the
// white ground black and the black text the brightest red).
constexpr int kGround = 15;
constexpr int kGrid = 24;
constexpr int kText = 0;

// At night every line is a shade of red: the lines of one strip are told apart by their
// dashes, each its own (by colour number, pitch and roll came out alike).
Qt::PenStyle stripCurveStyle(DisplayPalette palette, std::size_t series) {
  if (palette != DisplayPalette::Night) return Qt::SolidLine;
  constexpr std::array<Qt::PenStyle, 4> kStyles = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                   Qt::DashDotLine};
  return kStyles[series % kStyles.size()];
}

// A time label's form: as fine as the step between ticks, with the day where a span has more
// than one.
QString timeFormat(double stepMs, double spanMs) {
  if (stepMs < 1'000) return "hh:mm:ss.z";
  if (stepMs < 60'000) return "hh:mm:ss";
  if (stepMs >= 86'400'000) return "dd MMM";
  return spanMs > 86'400'000 ? "dd MMM hh:mm" : "hh:mm";
}

// The room a time label takes, its gap included.
constexpr double kTimeLabelRoom = 80;

// 1, 2 or 5 times a power of ten, the least of them not below `rough`.
double niceStep(double rough) {
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double multiple : {1.0, 2.0, 5.0, 10.0}) {
    if (multiple * power >= rough) return multiple * power;
  }
  return 10.0 * power;
}

// The least and greatest value of the shown series of a strip in [from, to]; none when no
// point is there.
std::optional<std::pair<double, double>> valueRange(const ChartStrip& strip, double from,
                                                    double to) {
  double least = std::numeric_limits<double>::infinity();
  double greatest = -least;
  for (const ChartSeries& series : strip.series) {
    if (!series.shown) continue;
    for (const auto& run : series.runs) {
      for (const ChartPoint& point : run) {
        if (point.ms < from || point.ms > to || !std::isfinite(point.value)) continue;
        least = std::min(least, point.value);
        greatest = std::max(greatest, point.value);
      }
    }
  }
  if (least > greatest) return std::nullopt;
  return std::pair(least, greatest);
}

struct StripParts {
  QChart* chart = nullptr;     // the scene's
  QValueAxis* time = nullptr;  // milliseconds since 1970 UTC
  QValueAxis* values = nullptr;
  std::vector<std::vector<QLineSeries*>> runs;  // per series: its first run is in the legend
  // The value axis's labels, drawn here: Qt's own are cut short to the width of the labels
  // the axis had when the chart was first laid out.
  std::vector<QGraphicsSimpleTextItem*> labels;
  QGraphicsSimpleTextItem* title = nullptr;
  double least = 0;
  double greatest = 1;
  double step = 1;
};

}  // namespace

struct ChartWidget::Parts {
  ReportEvent report;
  QGraphicsScene scene;
  std::vector<StripParts> strips;
  std::map<int, QGraphicsPathItem*> markLines;  // by colour number
  std::vector<QGraphicsSimpleTextItem*> markTexts;
  std::vector<QGraphicsSimpleTextItem*> timeLabels;  // under the last strip, at its grid lines
  QGraphicsLineItem* cursor = nullptr;
  QGraphicsPathItem* grid = nullptr;   // behind the lines
  QGraphicsPathItem* frame = nullptr;  // each plot's left and bottom edge, with ticks
  ChartContent content;
  DisplayPalette palette = DisplayPalette::Day;
  ChartSpan asked;
  std::optional<double> clicked;
  // A gesture begun in a plot area: where, the span then, and whether it has become a drag.
  std::optional<QPointF> pressedAt;
  ChartSpan spanAtPress;
  bool dragging = false;

  double plotWidth(double width) const { return std::max(1.0, width - kLeftMargin - kLegendWidth); }

  // The charts, made again only when the strips or their series change in number.
  void makeStrips(ChartWidget& owner);
  // Each strip's colours, ranges and lines.
  void fillStrips(const QFont& font);
  // The strips stacked in the widget's size, with their titles and value labels.
  void layOut(int width, int height, const QFont& font);
  // The marks of the span and the cursor, across every strip.
  void drawMarks(int width, int height, const QFont& font);
  void drawCursor(int width, int height);

  double stripHeight(int height) const {
    return strips.empty() ? 0 : (height - kTimeLabels) / static_cast<double>(strips.size());
  }
  double xOf(double ms, int width) const {
    const double span = std::max(1.0, content.toMs - content.fromMs);
    return kLeftMargin + (ms - content.fromMs) / span * plotWidth(width);
  }
  double plotsBottom(int height) const {
    return stripHeight(height) * static_cast<double>(strips.size()) - kBottomMargin;
  }
};

void ChartWidget::Parts::makeStrips(ChartWidget& owner) {
  bool sameShape = strips.size() == content.strips.size();
  for (std::size_t i = 0; sameShape && i < content.strips.size(); ++i) {
    sameShape = strips[i].runs.size() == content.strips[i].series.size();
  }
  if (sameShape) return;
  for (StripParts& strip : strips) {
    scene.removeItem(strip.chart);
    delete strip.chart;
    for (QGraphicsSimpleTextItem* label : strip.labels)
      delete label;  // leaves the scene
    delete strip.title;
  }
  strips.clear();
  int seriesNumber = 0;
  for (const ChartStrip& wanted : content.strips) {
    StripParts strip;
    strip.chart = new QChart;
    strip.chart->setBackgroundVisible(false);  // the scene's ground, and the grid on it
    strip.chart->setMargins(QMargins(0, 0, 0, 0));
    strip.chart->layout()->setContentsMargins(0, 0, 0, 0);
    strip.chart->setPlotAreaBackgroundVisible(false);
    strip.chart->legend()->detachFromChart();
    strip.chart->legend()->setAlignment(Qt::AlignLeft);  // one entry a line
    strip.chart->legend()->setPen(QPen(Qt::NoPen));
    // Each entry a short piece of its line, with its dashes: at night, when every line is red,
    // the dashes are what tell them apart.
    strip.chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    strip.time = new QValueAxis;
    strip.values = new QValueAxis;
    strip.chart->addAxis(strip.time, Qt::AlignBottom);
    strip.chart->addAxis(strip.values, Qt::AlignLeft);
    // The axes only place the lines: their grid, frame and labels are drawn by the widget.
    // Shown, each would lay out its labels as rich text on every change of range, hidden or
    // not: most of the cost of drawing an hour again.
    strip.time->setVisible(false);
    strip.values->setVisible(false);
    for (const ChartSeries& series : wanted.series) {
      auto* first = new QLineSeries;
      first->setName(QString::fromStdString(series.name));
      strip.chart->addSeries(first);
      first->attachAxis(strip.time);
      first->attachAxis(strip.values);
      for (QLegendMarker* marker : strip.chart->legend()->markers(first)) {
        QObject::connect(marker, &QLegendMarker::clicked, &owner,
                         [this, seriesNumber] { report(EventKind::ChartLegend, seriesNumber); });
      }
      strip.runs.push_back({first});
      ++seriesNumber;
    }
    strip.title = scene.addSimpleText({});
    strip.title->setRotation(-90);
    strip.title->setZValue(2);
    scene.addItem(strip.chart);
    strips.push_back(std::move(strip));
  }
}

void ChartWidget::Parts::fillStrips(const QFont& font) {
  const QColor ground = widgetColour(palette, kGround);
  const QColor text = widgetColour(palette, kText);
  scene.setBackgroundBrush(ground);
  for (std::size_t i = 0; i < strips.size(); ++i) {
    StripParts& strip = strips[i];
    const ChartStrip& wanted = content.strips[i];
    // Emptied first: a line lays out its whole path again on every change of range, and the
    // ranges change before the new points come.
    for (std::vector<QLineSeries*>& lines : strip.runs) {
      for (QLineSeries* line : lines)
        line->clear();
    }
    strip.chart->legend()->setLabelColor(text);
    strip.chart->legend()->setFont(font);
    strip.chart->legend()->setBrush(ground);
    strip.time->setRange(content.fromMs, content.toMs);
    strip.title->setText(QString::fromStdString(wanted.axisTitle));

    if (wanted.axis) {
      strip.least = wanted.axis->least;
      strip.greatest = wanted.axis->greatest;
      strip.step = wanted.axis->step;
    } else {
      const auto range = valueRange(wanted, content.fromMs, content.toMs);
      double least = range ? range->first : 0.0;
      double greatest = range ? range->second : 1.0;
      if (greatest - least < 1e-6) {
        least -= 1.0;
        greatest += 1.0;
      }
      // Round ticks, three or four of them: a strip is too low for more labels.
      strip.step = niceStep((greatest - least) / 3.0);
      strip.least = std::floor(least / strip.step) * strip.step;
      strip.greatest = std::ceil(greatest / strip.step) * strip.step;
    }
    strip.values->setRange(strip.least, strip.greatest);

    for (std::size_t j = 0; j < wanted.series.size(); ++j) {
      const ChartSeries& series = wanted.series[j];
      std::vector<QLineSeries*>& lines = strip.runs[j];
      while (lines.size() < series.runs.size()) {
        auto* more = new QLineSeries;
        more->setName(QString::fromStdString(series.name));
        strip.chart->addSeries(more);
        more->attachAxis(strip.time);
        more->attachAxis(strip.values);
        lines.push_back(more);
      }
      QPen pen(markColour(palette, series.colour));
      pen.setWidthF(1.0);
      pen.setStyle(stripCurveStyle(palette, j));
      for (std::size_t k = 0; k < lines.size(); ++k) {
        QList<QPointF> points;
        if (k < series.runs.size()) {
          points.reserve(static_cast<qsizetype>(series.runs[k].size()));
          for (const ChartPoint& point : series.runs[k])
            points.append({point.ms, point.value});
        }
        lines[k]->replace(points);
        lines[k]->setPen(pen);
        lines[k]->setVisible(series.shown);
        // Only the first run names the series; a hidden series keeps its entry, dimmed, so it
        // can be shown again.
        for (QLegendMarker* marker : strip.chart->legend()->markers(lines[k])) {
          marker->setVisible(k == 0);
          QColor label = text;
          if (!series.shown) label.setAlpha(110);
          marker->setLabelBrush(label);
          marker->setFont(font);
        }
      }
    }
  }
}

void ChartWidget::Parts::layOut(int width, int height, const QFont& font) {
  const QColor text = widgetColour(palette, kText);
  const double stripTall = stripHeight(height);
  const double plotHeight = stripTall - kTopMargin - kBottomMargin;
  const double left = kLeftMargin;
  const double right = kLeftMargin + plotWidth(width);
  const double span = content.toMs - content.fromMs;
  // On whole steps of the clock the labels are read in: the zone's offset at the span's start.
  const double offsetMs =
      content.timeZone == ChartTimeZone::Utc
          ? 0.0
          : 1000.0 *
                QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(content.fromMs)).offsetFromUtc();
  const TimeTicks timeTicks =
      strips.empty() ? TimeTicks{}
                     : timeAxisTicks(content.fromMs, content.toMs, offsetMs,
                                     static_cast<int>(plotWidth(width) / kTimeLabelRoom));
  const std::size_t timeTickCount = timeTicks.ms.size();
  constexpr double kTickLength = 4;
  QPainterPath gridPath;
  QPainterPath framePath;
  scene.setSceneRect(0, 0, width, height);
  for (std::size_t i = 0; i < strips.size(); ++i) {
    StripParts& strip = strips[i];
    const double top = stripTall * static_cast<double>(i);
    strip.chart->setGeometry(0, top, width, stripTall);
    strip.chart->setPlotArea(QRectF(kLeftMargin, kTopMargin, plotWidth(width), plotHeight));
    strip.chart->legend()->setGeometry(
        QRectF(width - kLegendWidth + 6, kTopMargin, kLegendWidth - 8, stripTall - kTopMargin));
    strip.chart->legend()->update();

    strip.title->setFont(font);
    strip.title->setBrush(text);
    // Turned a quarter anticlockwise, centred on the plot's height.
    strip.title->setPos(4,
                        top + kTopMargin + (plotHeight + strip.title->boundingRect().width()) / 2);
    const auto ticks =
        static_cast<std::size_t>(std::lround((strip.greatest - strip.least) / strip.step)) + 1;
    while (strip.labels.size() < ticks) {
      auto* label = scene.addSimpleText({});
      label->setZValue(2);
      strip.labels.push_back(label);
    }
    for (std::size_t k = 0; k < strip.labels.size(); ++k) {
      QGraphicsSimpleTextItem* label = strip.labels[k];
      label->setVisible(k < ticks);
      if (k >= ticks) continue;
      const double value = strip.least + static_cast<double>(k) * strip.step;
      label->setText(QString::number(std::abs(value) < strip.step * 1e-6 ? 0.0 : value, 'g', 6));
      label->setFont(font);
      label->setBrush(text);
      const QRectF box = label->boundingRect();
      const double y =
          top + kTopMargin + (strip.greatest - value) / (strip.greatest - strip.least) * plotHeight;
      label->setPos(kLeftMargin - 4 - box.width(), y - box.height() / 2);
      gridPath.moveTo(left, y);
      gridPath.lineTo(right, y);
      framePath.moveTo(left - kTickLength, y);
      framePath.lineTo(left, y);
    }
    const double plotTop = top + kTopMargin;
    const double plotBottom = plotTop + plotHeight;
    for (std::size_t k = 0; k < timeTickCount; ++k) {
      const double x = xOf(timeTicks.ms[k], width);
      gridPath.moveTo(x, plotTop);
      gridPath.lineTo(x, plotBottom);
      framePath.moveTo(x, plotBottom);
      framePath.lineTo(x, plotBottom + kTickLength);
    }
    framePath.moveTo(left, plotTop);
    framePath.lineTo(left, plotBottom);
    framePath.lineTo(right, plotBottom);
  }
  QPen gridPen(widgetColour(palette, kGrid));
  gridPen.setCosmetic(true);
  grid->setPen(gridPen);
  grid->setPath(gridPath);
  QPen framePen(text);
  framePen.setCosmetic(true);
  frame->setPen(framePen);
  frame->setPath(framePath);

  // Drawn here, as the value labels are: a chart's own would need room that would set its
  // plot apart from the others'.
  while (timeLabels.size() < timeTickCount) {
    auto* label = scene.addSimpleText({});
    label->setZValue(2);
    timeLabels.push_back(label);
  }
  for (std::size_t k = 0; k < timeLabels.size(); ++k) {
    QGraphicsSimpleTextItem* label = timeLabels[k];
    label->setVisible(k < timeTickCount);
    if (k >= timeTickCount) continue;
    const double ms = timeTicks.ms[k];
    const QDateTime at =
        content.timeZone == ChartTimeZone::Utc
            ? QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), QTimeZone::utc())
            : QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms));
    label->setText(at.toString(timeFormat(timeTicks.stepMs, span)));
    label->setFont(font);
    label->setBrush(text);
    const double x = xOf(ms, width) - label->boundingRect().width() / 2;
    label->setPos(std::min(x, width - label->boundingRect().width()),
                  stripTall * static_cast<double>(strips.size()) + 2);
  }
}
void ChartWidget::Parts::drawMarks(int width, int height, const QFont& font) {
  const auto inSpan = [&](const ChartMark& mark) {
    return mark.ms >= content.fromMs && mark.ms <= content.toMs;
  };
  const double bottom = plotsBottom(height);
  std::vector<const ChartMark*> shown;  // in time order, as the content gives them
  for (const ChartMark& mark : content.marks) {
    if (inSpan(mark)) shown.push_back(&mark);
  }
  const bool nameThem = shown.size() <= static_cast<std::size_t>(kNamedMarks);
  std::map<int, QPainterPath> paths;
  std::size_t named = 0;
  // A name is written downwards beside its line, as wide as a line of text: one that would
  // meet the name before it is left out (its line stays), never printed over it.
  const double nameWidth = QFontMetricsF(font).height();
  double namedUpTo = -std::numeric_limits<double>::infinity();
  for (const ChartMark* mark : shown) {
    const double x = xOf(mark->ms, width);
    QPainterPath& path = paths[mark->colour];
    path.moveTo(x, kTopMargin);
    path.lineTo(x, bottom);
    const double right = x + kTextPixels + 2;
    if (!nameThem || right - nameWidth < namedUpTo + 1) continue;
    namedUpTo = right;
    if (named == markTexts.size()) {
      auto* item = scene.addSimpleText({});
      item->setZValue(2);
      item->setRotation(90);
      markTexts.push_back(item);
    }
    QGraphicsSimpleTextItem* item = markTexts[named++];
    item->setText(QString::fromStdString(mark->text));
    item->setFont(font);
    item->setBrush(markColour(palette, mark->colour));
    item->setPos(right, kTopMargin + 2);
    item->setVisible(true);
  }
  for (; named < markTexts.size(); ++named)
    markTexts[named]->setVisible(false);
  for (auto& [colour, item] : markLines)
    item->setPath({});
  for (auto& [colour, path] : paths) {
    QGraphicsPathItem*& item = markLines[colour];
    if (item == nullptr) {
      item = scene.addPath({});
      item->setZValue(1);
    }
    QPen pen(markColour(palette, colour));
    pen.setStyle(Qt::DashLine);
    pen.setCosmetic(true);
    item->setPen(pen);
    item->setPath(path);
  }
}

void ChartWidget::Parts::drawCursor(int width, int height) {
  const bool shown = content.cursorMs && *content.cursorMs >= content.fromMs &&
                     *content.cursorMs <= content.toMs && !strips.empty();
  cursor->setVisible(shown);
  if (!shown) return;
  const double x = xOf(*content.cursorMs, width);
  QPen pen(widgetColour(palette, kText));
  pen.setCosmetic(true);
  cursor->setPen(pen);
  cursor->setLine(x, kTopMargin, x, plotsBottom(height));
}

ChartWidget::ChartWidget(QWidget* parent, int width, int height, ReportEvent report)
    : QGraphicsView(parent), d_(std::make_unique<Parts>()) {
  d_->report = std::move(report);
  setScene(&d_->scene);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setRenderHint(QPainter::Antialiasing);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  resize(width, height);
  d_->cursor = d_->scene.addLine(QLineF());
  d_->cursor->setZValue(3);
  d_->cursor->setVisible(false);
  d_->grid = d_->scene.addPath({});
  d_->grid->setZValue(-1);
  d_->frame = d_->scene.addPath({});
  d_->frame->setZValue(0.5);
}

ChartWidget::~ChartWidget() {
  // The scene deletes its items; the charts hold their series and axes.
  setScene(nullptr);
}

const ChartContent& ChartWidget::content() const {
  return d_->content;
}

ChartSpan ChartWidget::askedSpan() const {
  return d_->asked;
}

std::optional<double> ChartWidget::clickedTime() const {
  return d_->clicked;
}

void ChartWidget::setDisplayPalette(DisplayPalette palette) {
  d_->palette = palette;
  redraw();
}

void ChartWidget::show(const ChartContent& content, DisplayPalette palette) {
  d_->content = content;
  d_->palette = palette;
  d_->asked = {content.fromMs, content.toMs};
  redraw();
}

void ChartWidget::redraw() {
  QFont font = this->font();
  font.setPixelSize(kTextPixels);
  d_->makeStrips(*this);
  d_->fillStrips(font);
  d_->layOut(width(), height(), font);
  d_->drawMarks(width(), height(), font);
  d_->drawCursor(width(), height());
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  redraw();
}

void ChartWidget::render(QPainter& painter, const QRectF& target) {
  // The charts lay themselves out on the event loop, and may put the plot area where they
  // would have it: laid out now, then placed again as the strips need it.
  QCoreApplication::sendPostedEvents();
  redraw();
  QCoreApplication::sendPostedEvents();
  d_->scene.render(&painter, target, QRectF(0, 0, width(), height()));
}

void ChartWidget::wheelEvent(QWheelEvent* event) {
  const QPointF at = event->position();
  const double plotWidth = d_->plotWidth(width());
  const ChartSpan now{d_->content.fromMs, d_->content.toMs};
  const double span = now.toMs - now.fromMs;
  if (at.x() < kLeftMargin || at.x() > kLeftMargin + plotWidth || span <= 0 ||
      event->angleDelta().y() == 0) {
    event->ignore();
    return;
  }
  const double time = now.fromMs + (at.x() - kLeftMargin) / plotWidth * span;
  double factor = std::pow(0.8, event->angleDelta().y() / 120.0);
  if (span * factor < kShortestSpanMs) factor = kShortestSpanMs / span;
  d_->asked = {time - (time - now.fromMs) * factor, time + (now.toMs - time) * factor};
  event->accept();
  d_->report(EventKind::ChartSpan, 0);
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  const bool inPlot = at.x() >= kLeftMargin && at.x() <= kLeftMargin + d_->plotWidth(width()) &&
                      at.y() < height() - kTimeLabels;
  if (event->button() != Qt::LeftButton || !inPlot || d_->strips.empty()) {
    QGraphicsView::mousePressEvent(event);  // the legend's own
    return;
  }
  d_->pressedAt = at;
  d_->spanAtPress = {d_->content.fromMs, d_->content.toMs};
  d_->dragging = false;
  event->accept();
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!d_->pressedAt) {
    QGraphicsView::mouseMoveEvent(event);
    return;
  }
  const double dx = event->position().x() - d_->pressedAt->x();
  if (!d_->dragging && std::abs(dx) < kDragThreshold) return;
  d_->dragging = true;
  const ChartSpan at = d_->spanAtPress;
  const double shift = -dx / d_->plotWidth(width()) * (at.toMs - at.fromMs);
  d_->asked = {at.fromMs + shift, at.toMs + shift};
  d_->report(EventKind::ChartSpan, 0);
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!d_->pressedAt) {
    QGraphicsView::mouseReleaseEvent(event);
    return;
  }
  const QPointF pressed = *d_->pressedAt;
  d_->pressedAt.reset();
  if (d_->dragging) return;
  const ChartSpan at = d_->spanAtPress;
  d_->clicked =
      at.fromMs + (pressed.x() - kLeftMargin) / d_->plotWidth(width()) * (at.toMs - at.fromMs);
  d_->report(EventKind::ChartCursor, 0);
}

namespace {

bool isPdf(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).suffix().compare("pdf", Qt::CaseInsensitive) == 0;
}

// The lines above and below the chart, and the chart between them, on a page of `page` units.
void paintReport(QPainter& painter, const QRectF& page, const ChartReport& report,
                 ChartWidget& chart, double textHeight) {
  QFont font("DejaVu Sans");
  font.setPixelSize(static_cast<int>(textHeight * 0.8));
  painter.setFont(font);
  painter.setPen(Qt::black);
  double y = page.top();
  for (const std::string& line : report.heading) {
    painter.drawText(QRectF(page.left(), y, page.width(), textHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(line));
    y += textHeight;
  }
  y += textHeight * 0.5;
  const double summaryHeight = textHeight * static_cast<double>(report.summary.size());
  const QRectF chartPlace(page.left(), y, page.width(),
                          page.bottom() - y - summaryHeight - textHeight * 0.5);
  chart.render(painter, chartPlace);
  y = chartPlace.bottom() + textHeight * 0.5;
  QFont fixed("DejaVu Sans Mono");
  fixed.setPixelSize(static_cast<int>(textHeight * 0.75));
  painter.setFont(fixed);
  for (const std::string& line : report.summary) {
    painter.drawText(QRectF(page.left(), y, page.width(), textHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(line));
    y += textHeight;
  }
}

}  // namespace

bool writeChartReport(const ChartReport& report, const std::string& path, std::string& error) {
  // Made whole in memory, then put in place of the file at once: a full disk or an end half-way
  // leaves the previous file as it was, never a broken one in its place.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The chart is laid out at a screen's size and drawn scaled onto the page or picture.
  constexpr int kChartWidth = 1100;
  constexpr int kChartHeight = 620;
  ChartWidget chart(nullptr, kChartWidth, kChartHeight, [](EventKind, int) {});
  chart.show(report.chart, DisplayPalette::Day);

  bool drawn = true;
  if (isPdf(path)) {
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    pdf.setResolution(150);
    pdf.setTitle(report.heading.empty() ? "uHMNav plot"
                                        : QString::fromStdString(report.heading[0]));
    pdf.setCreator("uHMNav");
    QPainter painter;
    drawn = painter.begin(&pdf);
    if (drawn) {
      const QRect page = painter.viewport();
      // The chart is drawn at its screen size, scaled to the page: its lines and texts keep
      // the proportions they have on the screen.
      const double scale = page.width() / static_cast<double>(kChartWidth + 40);
      painter.scale(scale, scale);
      paintReport(painter, QRectF(0, 0, page.width() / scale, page.height() / scale), report, chart,
                  18);
      drawn = painter.end();
    }
  } else {
    constexpr double kLine = 20;
    const double textLines = static_cast<double>(report.heading.size() + report.summary.size()) + 1;
    const int width = kChartWidth + 40;
    const int height = static_cast<int>(kChartHeight + 40 + textLines * kLine);
    QImage image(width * 2, height * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);  // sharp when shown at half its size, or printed
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintReport(painter, QRectF(20, 20, width - 40, height - 40), report, chart, kLine);
    painter.end();
    drawn = image.save(&buffer, "PNG");
  }
  if (!drawn) {
    error = path + ": cannot be written: the picture could not be made";
    return false;
  }
  if (!replaceFile(path,
                   std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
    error = path + ": cannot be written: " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace uhm
