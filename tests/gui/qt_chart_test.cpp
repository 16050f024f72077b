// The kit's chart on Qt Charts, as the user meets it: at night not one pixel of daylight; the
// wheel, a drag and a click reported as the span and the time asked for; a legend click as its
// series; and a report written as a picture or a PDF, or refused with its reason.
#include "platform/qt_chart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QSet>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/qt_kit.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

class EventClient final : public KitClient {
 public:
  void start() override {}
  void designForm(std::string_view) override {}
  void formEvent(std::string_view, int, EventKind event, int value) override {
    events.emplace_back(event, value);
  }
  int timerTick(WindowHandle, int) override { return 1; }
  std::vector<std::pair<EventKind, int>> events;
};

constexpr double kStart = 1'797'338'096'000.0;

// Two strips over a minute: a sine in the first, two flat lines in the second, a mark.
ChartContent minuteOfData() {
  ChartContent chart;
  chart.fromMs = kStart;
  chart.toMs = kStart + 60'000;
  ChartSeries sine{"heading", 1, true, {{}}};
  ChartSeries low{"good frames", 2, true, {{}}};
  ChartSeries high{"CRC errors", 12, true, {{}}};
  for (int i = 0; i <= 600; ++i) {
    const double ms = kStart + 100.0 * i;
    sine.runs[0].push_back({ms, 180 + 90 * std::sin(i / 40.0)});
    low.runs[0].push_back({ms, 20});
    high.runs[0].push_back({ms, i % 100 == 0 ? 3.0 : 0.0});
  }
  chart.strips = {{"heading (deg)", {sine}}, {"frames (/s)", {low, high}}};
  chart.marks = {{kStart + 30'000, "comms lost", 12}};
  chart.cursorMs = kStart + 45'000;
  return chart;
}

class QtChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit.run(client);
    ASSERT_TRUE(kit.createForm({"F", "F", "", 700, 400, ""}));
    kit.addControl("F", controlAt(7, ControlKind::Chart, 0, 0, 700, 400));
    kit.setChart("F", 7, minuteOfData());
  }
  ChartWidget& chart() { return *static_cast<ChartWidget*>(kit.controlWidget("F", 7)); }
  EventClient client;
  QtKit kit;
};

TEST_F(QtChartTest, AtNightNotOnePixelOfDaylight) {
  const QImage day = kit.controlWidget("F", 7)->grab().toImage();
  int coloured = 0;
  for (int y = 0; y < day.height(); ++y) {
    for (int x = 0; x < day.width(); ++x)
      coloured += qBlue(day.pixel(x, y)) > 100 ? 1 : 0;
  }
  EXPECT_GT(coloured, 100);  // the day's chart has its blue line and white ground

  kit.setDisplayPalette(DisplayPalette::Night);
  kit.setChart("F", 7, minuteOfData());
  const QImage night = kit.controlWidget("F", 7)->grab().toImage();
  int lit = 0;
  for (int y = 0; y < night.height(); ++y) {
    for (int x = 0; x < night.width(); ++x) {
      const QRgb pixel = night.pixel(x, y);
      ASSERT_EQ(qGreen(pixel), 0) << x << "," << y;
      ASSERT_EQ(qBlue(pixel), 0) << x << "," << y;
      lit += qRed(pixel) > 0 ? 1 : 0;
    }
  }
  EXPECT_GT(lit, 1000);  // lines, grid and texts in red, not a black square
  kit.setDisplayPalette(DisplayPalette::Day);
}

TEST_F(QtChartTest, TheWheelADragAndAClickAreReportedAsTheSpanAndTimeAskedFor) {
  ChartWidget& widget = chart();
  QWidget* viewport = widget.viewport();
  const QPointF middle(350, 150);
  // A click: the cursor at the time under the pointer.
  QMouseEvent press(QEvent::MouseButtonPress, middle, viewport->mapToGlobal(middle), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, middle, viewport->mapToGlobal(middle),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
  ASSERT_EQ(client.events.size(), 1u);
  EXPECT_EQ(client.events[0].first, EventKind::ChartCursor);
  const std::optional<double> clicked = kit.chartCursor("F", 7);
  ASSERT_TRUE(clicked.has_value());
  EXPECT_GT(*clicked, kStart);
  EXPECT_LT(*clicked, kStart + 60'000);

  // Dragged to the left by 50 pixels: the span moves later, its length kept.
  QApplication::sendEvent(viewport, &press);
  for (const double x : {340.0, 320.0, 300.0}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 150), viewport->mapToGlobal(QPointF(x, 150)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  }
  QMouseEvent letGo(QEvent::MouseButtonRelease, QPointF(300, 150),
                    viewport->mapToGlobal(QPointF(300, 150)), Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(viewport, &letGo);
  EXPECT_EQ(client.events.back().first, EventKind::ChartSpan);
  const ChartSpan panned = kit.chartSpan("F", 7);
  EXPECT_GT(panned.fromMs, kStart);
  EXPECT_NEAR(panned.toMs - panned.fromMs, 60'000, 1);
  EXPECT_EQ(*kit.chartCursor("F", 7), *clicked);  // a drag places no cursor

  // The wheel turned forward: a shorter span about the time under the pointer.
  kit.setChart("F", 7, minuteOfData());
  QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
  const ChartSpan zoomed = kit.chartSpan("F", 7);
  EXPECT_NEAR(zoomed.toMs - zoomed.fromMs, 48'000, 1);
  EXPECT_GT(zoomed.fromMs, kStart);
  EXPECT_LT(zoomed.toMs, kStart + 60'000);
}

// What the chart writes, as the scene holds it: the texts shown and the lines of each strip.
std::vector<QGraphicsSimpleTextItem*> shownTexts(ChartWidget& widget) {
  std::vector<QGraphicsSimpleTextItem*> texts;
  for (QGraphicsItem* item : widget.scene()->items()) {
    auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
    if (text != nullptr && text->isVisible() && !text->text().isEmpty()) texts.push_back(text);
  }
  return texts;
}

std::vector<QChart*> strips(ChartWidget& widget) {
  std::vector<QChart*> charts;
  for (QGraphicsItem* item : widget.scene()->items()) {
    if (auto* chart = dynamic_cast<QChart*>(item)) charts.push_back(chart);
  }
  return charts;
}

// Marks a few pixels apart: the second name is left out rather than printed over the first;
// the time labels fall on whole seconds, none twice.
TEST_F(QtChartTest, NamesAndTimeLabelsNeverPrintOverEachOther) {
  ChartContent content = minuteOfData();
  content.marks = {{kStart + 30'000, "comms lost", 12},
                   {kStart + 30'500, "comms recovered", 2},
                   {kStart + 50'000, "alarm cleared", 2}};
  kit.setChart("F", 7, content);
  std::vector<QRectF> names;
  QStringList times;
  for (QGraphicsSimpleTextItem* text : shownTexts(chart())) {
    const QString said = text->text();
    if (said == "comms lost" || said == "comms recovered" || said == "alarm cleared") {
      names.push_back(text->sceneBoundingRect());
    } else if (said.count(':') == 2) {
      times << said;
    }
  }
  ASSERT_EQ(names.size(), 2u);  // "comms recovered" left out, its line kept
  EXPECT_FALSE(names[0].intersects(names[1]));
  ASSERT_GE(times.size(), 3);
  EXPECT_EQ(QSet<QString>(times.begin(), times.end()).size(), times.size())
      << times.join(" ").toStdString();
  for (const QString& time : times) {
    const int seconds = time.section(':', 2).toInt();
    EXPECT_EQ(seconds % 5, 0) << time.toStdString();
  }
}

// At night every line is red: the two lines of a strip differ in their dashes, and the legend
// shows each as a piece of its line.
TEST_F(QtChartTest, AtNightTheLinesOfAStripAreToldApartByTheirDashes) {
  kit.setDisplayPalette(DisplayPalette::Night);
  kit.setChart("F", 7, minuteOfData());
  bool twoLines = false;
  for (QChart* strip : strips(chart())) {
    EXPECT_EQ(strip->legend()->markerShape(), QLegend::MarkerShapeFromSeries);
    std::set<int> styles;
    for (QAbstractSeries* series : strip->series()) {
      if (auto* line = qobject_cast<QLineSeries*>(series)) styles.insert(line->pen().style());
    }
    if (strip->series().size() == 2) {
      twoLines = true;
      EXPECT_EQ(styles.size(), 2u);
    }
  }
  EXPECT_TRUE(twoLines);
  kit.setDisplayPalette(DisplayPalette::Day);
}

// A heading held 0 up to 360 is read against the cardinal points.
TEST_F(QtChartTest, AnAxisTheFormFixesKeepsItsEndsAndSteps) {
  ChartContent content = minuteOfData();
  content.strips[0].axis = ChartValueAxis{0, 360, 90};
  kit.setChart("F", 7, content);
  QStringList labels;
  for (QGraphicsSimpleTextItem* text : shownTexts(chart())) {
    if (text->text() == "0" || text->text().toInt() > 0) labels << text->text();
  }
  for (const char* value : {"0", "90", "180", "270", "360"})
    EXPECT_TRUE(labels.contains(value)) << value;
}

TEST_F(QtChartTest, AReportIsWrittenAsAPictureOrAPdfOrRefusedWithItsReason) {
  const fs::path folder =
      fs::temp_directory_path() / ("uhmnav-chart-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ChartReport report{{"uHMNav trends, a minute"}, minuteOfData(), {"heading  mean 180.0"}};
  std::string error;
  ASSERT_TRUE(writeChartReport(report, (folder / "chart.png").string(), error)) << error;
  const QImage picture(QString::fromStdString((folder / "chart.png").string()));
  EXPECT_GT(picture.width(), 1000);
  ASSERT_TRUE(writeChartReport(report, (folder / "chart.PDF").string(), error)) << error;
  std::ifstream pdf(folder / "chart.PDF", std::ios::binary);
  std::string magic(5, '\0');
  pdf.read(magic.data(), 5);
  EXPECT_EQ(magic, "%PDF-");

  EXPECT_FALSE(writeChartReport(report, (folder / "no-such-folder" / "chart.png").string(), error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace uhm
