#include "maintenance/trends_form.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <new>
#include <string>

#include "core/form_events.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "core/trend_chart.h"
#include "core/trend_csv.h"
#include "link/trend_file.h"
#include "maintenance/trends_form_controls.h"
#include "platform/file_dialog_filters.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "text/date_time.h"

namespace uhm {
namespace {

using namespace form;

constexpr std::string_view kForm = kTrendsForm;

struct SpanChoice {
  std::string_view item;
  std::int64_t ms;
  // How often the live chart is drawn again: never more than four times a second, and at
  // 1 h once a pixel column (6 s): more often would draw nothing new but the last column's.
  std::int64_t redrawMs;
};
constexpr std::array<SpanChoice, 3> kSpans = {{
    {"1 min", 60'000, 250},
    {"10 min", 600'000, 1'000},
    {"1 h", 3'600'000, 6'000},
}};
constexpr std::string_view kSpanItems = "1 min|10 min|1 h";
// With a file open, the last item shows it whole again after a zoom.
constexpr std::string_view kFileSpanItems = "1 min|10 min|1 h|whole file";
constexpr int kWholeFileChoice = static_cast<int>(kSpans.size());

constexpr Place kChartPlace = cells(0.5, 2.5, 99, 31);
// The plot's width in pixels: the chart's, less its value axis and its legend.
constexpr int kPlotColumns = kChartPlace.width - 84 - 136;

// clang-format off
constexpr std::array kControls = {
    label(TrendsSpanCaption, cells(1, 0.75, 5, 1.25), "Span"),
    dropDown(TrendsSpanChoice, cells(5.5, 0.5, 9, 4.5), kSpanItems),
    button(TrendsPauseButton, cells(16, 0.5, 10, 1.5), "Pause"),
    checkBox(TrendsWrapHeadingBox, cells(28, 0.625, 33, 1.25), "Heading from 0 to 360 (not carried across north)"),
    button(TrendsOpenButton, cells(61.5, 0.5, 11.5, 1.5), "Open..."),
    button(TrendsExportButton, cells(74, 0.5, 12, 1.5), "Export..."),
    button(TrendsCloseButton, cells(87.5, 0.5, 12, 1.5), "Close Window"),
    chart(TrendsChart, kChartPlace),
    label(TrendsStatusLabel, cells(1, 33.75, 98, 1.25), {}),
    label(TrendsCursorLabel, cells(1, 35.25, 98, 1.25), {}),
};
// clang-format on

TrendsView& view(App& app) {
  return app.views.trends;
}

// What the chart draws: the live rings, or a file opened on the form.
struct Source {
  const TrendHistory& trends;
  // A time of its rings plus this is milliseconds since 1970 UTC.
  std::int64_t epochOffsetMs;
};

Source source(const App& app) {
  const TrendsView& v = app.views.trends;
  if (v.opened) return {*v.opened->trends, v.opened->epochOffsetMs};
  return {app.trends, app.clock.utcMilliseconds() - app.clock.monotonicMilliseconds()};
}

// A time of the live rings' clock as the wall clock read it then.
std::string liveTime(const App& app, std::int64_t ms) {
  constexpr std::int64_t kDayMs = 86'400'000;
  const std::int64_t ago = app.clock.monotonicMilliseconds() - ms;
  std::int64_t ofDay = (millisecondsSinceMidnight(app.clock.timeOfDay()) - ago) % kDayMs;
  if (ofDay < 0) ofDay += kDayMs;
  LocalTime time;
  time.hour = static_cast<int>(ofDay / 3'600'000);
  time.minute = static_cast<int>(ofDay / 60'000 % 60);
  time.second = static_cast<int>(ofDay / 1'000 % 60);
  return formatTime(time);
}

// A time of the rings shown: a file's with its date, for it may be of any day.
std::string timeText(const App& app, std::int64_t ms, bool withDate = false) {
  const TrendsView& v = app.views.trends;
  if (!v.opened) return liveTime(app, ms);
  const LocalDateTime at = localDateTimeAt(ms + v.opened->epochOffsetMs);
  return (withDate ? formatLogDate(at.date) + " " : std::string()) + formatTime(at.time);
}

struct Span {
  std::int64_t fromMs;
  std::int64_t toMs;
};

Span shownSpan(const App& app) {
  const TrendsView& v = app.views.trends;
  if (v.paused) return {v.pausedFromMs, v.pausedToMs};
  const std::int64_t now = app.clock.monotonicMilliseconds();
  return {now - kSpans[static_cast<std::size_t>(v.window)].ms, now};
}

// The span as the form shows it, in `columns` pixel columns.
TrendChartView chartView(const App& app, Span span, int columns) {
  const TrendsView& v = app.views.trends;
  TrendChartView chart;
  chart.fromMs = span.fromMs;
  chart.toMs = span.toMs;
  chart.epochOffsetMs = source(app).epochOffsetMs;
  chart.columns = columns;
  chart.wrapHeading = v.wrapHeading;
  chart.shown = v.shown;
  chart.cursorMs = v.cursorMs;
  return chart;
}

std::string statusText(const App& app, Span span) {
  const TrendsView& v = app.views.trends;
  if (v.reading && !v.reading->abandoned) return "Reading " + v.reading->name + "...";
  if (!v.notice.empty()) return v.notice;
  if (v.opened) {
    return v.opened->title + ": " + timeText(app, span.fromMs, true) + " to " +
           timeText(app, span.toMs, true) + " (Live goes back to the sensor)";
  }
  if (v.paused) {
    return "Paused: " + liveTime(app, span.fromMs) + " to " + liveTime(app, span.toMs) +
           " (Resume follows the clock again)";
  }
  std::string live = "Live: the last " +
                     std::string(kSpans[static_cast<std::size_t>(v.window)].item) +
                     ", of the hour kept";
  // The form closed while a file was read for it: Open... waits for that read to end.
  if (v.reading) live += " (Open... waits: " + v.reading->name + " is still being read)";
  return live;
}

void draw(App& app) {
  TrendsView& v = view(app);
  const Span span = shownSpan(app);
  const Source shown = source(app);
  app.kit.setChart(kForm, TrendsChart,
                   trendChart(shown.trends, chartView(app, span, kPlotColumns)));
  v.drawnAtMs = app.clock.monotonicMilliseconds();

  app.kit.setText(kForm, TrendsPauseButton, v.opened ? "Live" : v.paused ? "Resume" : "Pause");
  app.kit.setText(kForm, TrendsStatusLabel, statusText(app, span));
  std::string cursor =
      "Click the chart to read every value at one time; the wheel zooms, "
      "dragging pans.";
  if (v.cursorMs) {
    const std::string values = trendValuesText(shown.trends, *v.cursorMs, v.wrapHeading);
    cursor = timeText(app, *v.cursorMs) + "   " + (values.empty() ? "no data" : values);
  }
  app.kit.setText(kForm, TrendsCursorLabel, cursor);
}

void pause(App& app, Span span) {
  TrendsView& v = view(app);
  v.paused = true;
  v.pausedFromMs = span.fromMs;
  v.pausedToMs = span.toMs;
}

// A file's points, both ends in, and never a span of nothing.
Span wholeFile(const OpenedTrends& file) {
  return {file.firstMs, std::max(file.lastMs + 1, file.firstMs + 1'000)};
}

// Back from a file to the sensor's rings, live; the file's memory is given back.
void goLive(App& app) {
  TrendsView& v = view(app);
  v.opened.reset();
  v.paused = false;
  v.cursorMs.reset();
  app.kit.setItems(kForm, TrendsSpanChoice, kSpanItems);
  app.kit.setSelection(kForm, TrendsSpanChoice, v.window);
}

void pauseOrResume(App& app, int) {
  TrendsView& v = view(app);
  v.notice.clear();
  if (v.opened) {
    goLive(app);
  } else if (v.paused) {
    v.paused = false;
  } else {
    pause(app, shownSpan(app));
  }
  draw(app);
}

void chooseSpan(App& app, int choice) {
  TrendsView& v = view(app);
  v.notice.clear();
  if (v.opened && choice == kWholeFileChoice) {
    pause(app, wholeFile(*v.opened));
    draw(app);
    return;
  }
  v.window = std::clamp(choice, 0, static_cast<int>(kSpans.size()) - 1);
  // Paused, the span keeps its end and takes the new length.
  if (v.paused) v.pausedFromMs = v.pausedToMs - kSpans[static_cast<std::size_t>(v.window)].ms;
  draw(app);
}

void toggleWrap(App& app, int) {
  view(app).wrapHeading = app.kit.checked(kForm, TrendsWrapHeadingBox);
  draw(app);
}

// Zoomed or panned: the span the user asked for, held still.
void followGesture(App& app, int) {
  const ChartSpan asked = app.kit.chartSpan(kForm, TrendsChart);
  const std::int64_t offset = source(app).epochOffsetMs;
  const auto from = static_cast<std::int64_t>(asked.fromMs) - offset;
  const auto to = static_cast<std::int64_t>(asked.toMs) - offset;
  if (to <= from) return;
  pause(app, {from, to});
  draw(app);
}

void placeCursor(App& app, int) {
  const std::optional<double> at = app.kit.chartCursor(kForm, TrendsChart);
  if (!at) return;
  view(app).cursorMs = static_cast<std::int64_t>(*at) - source(app).epochOffsetMs;
  draw(app);
}

void toggleSeries(App& app, int series) {
  TrendsView& v = view(app);
  if (series < 0 || series >= static_cast<int>(v.shown.size())) return;
  bool& shown = v.shown[static_cast<std::size_t>(series)];
  shown = !shown;
  draw(app);
}

// What a thread gives the form: the file's trends and its title, or why it has none.
OpenedTrends readForTheForm(const std::string& path, const std::string& name, LocalDate today) {
  TrendFile read;
  // Thrown on this thread, it would come out of the display tick's get(): said instead.
  try {
    read = readTrendFile(path, today);
  } catch (const std::bad_alloc&) {
    read.error = "more than the free memory holds";
  }
  OpenedTrends file;
  if (read.trends == nullptr) {
    file.error = name + " cannot be plotted: " + read.error;
    return file;
  }
  file.trends = std::move(read.trends);
  file.epochOffsetMs = read.epochOffsetMs;
  file.firstMs = read.firstMs;
  file.lastMs = read.lastMs;
  file.title = name + (read.about.empty() ? "" : " (" + read.about + ")") +
               (read.damage.empty() ? "" : ", read up to its damage: " + read.damage) +
               (read.leftOut.empty() ? "" : ", " + read.leftOut);
  return file;
}

// A recording or a data log, read off the window's thread: the live chart goes on meanwhile,
// and the file is shown whole and held still, until Live, once it has been read.
void openFile(App& app, int) {
  FileDialogSpec dialog;
  dialog.title = "Open a Recording or a Data Log";
  dialog.filters = "Recordings and data logs|*";
  dialog.startFolder = app.paths.logFolder.string();
  const std::optional<std::string> chosen = app.kit.openFileDialog(kForm, dialog);
  TrendsView& v = view(app);
  if (!chosen || chosen->empty() || !app.kit.formExists(kForm) || v.reading) return;
  TrendFileReading reading;
  reading.name = std::filesystem::path(*chosen).filename().string();
  reading.result =
      std::async(std::launch::async, readForTheForm, *chosen, reading.name, app.clock.date());
  v.reading = std::move(reading);
  v.notice.clear();
  app.kit.setEnabled(kForm, TrendsOpenButton, false);
  draw(app);
}

void showOpenedFile(App& app, OpenedTrends file) {
  TrendsView& v = view(app);
  if (file.trends == nullptr) {
    v.notice = file.error;
    draw(app);
    return;
  }
  v.opened = std::move(file);
  v.cursorMs.reset();
  pause(app, wholeFile(*v.opened));
  app.kit.setItems(kForm, TrendsSpanChoice, kFileSpanItems);
  app.kit.setSelection(kForm, TrendsSpanChoice, kWholeFileChoice);
  draw(app);
}

void exportShown(App& app, int) {
  FileDialogSpec dialog;
  dialog.title = "Export the Trends";
  dialog.filters = "PNG picture|*.png|PDF document|*.pdf|CSV table|*.csv";
  dialog.startFolder = app.paths.logFolder.string();
  dialog.startName = "trends.png";
  dialog.defaultExtension = "png";
  const std::optional<std::string> chosen = app.kit.saveFileDialog(kForm, dialog);
  // The form may have gone while the dialog was open.
  if (!chosen || !app.kit.formExists(kForm)) return;
  const Span span = shownSpan(app);
  const Source shown = source(app);
  const std::string extension = lowerExtension(*chosen);
  std::string error;
  bool written = false;
  if (extension == ".csv") {
    written = writeTrendCsvFile(*chosen, shown.trends, span.fromMs, span.toMs, shown.epochOffsetMs);
    if (!written) error = *chosen + ": cannot be written: " + std::strerror(errno);
  } else {
    // A page is wider than the form: more columns. The cursor is the screen's alone.
    TrendChartView chart = chartView(app, span, 1000);
    chart.cursorMs.reset();
    ChartReport report;
    const TrendsView& v = app.views.trends;
    report.heading = {
        (v.opened ? "uHMNav plot of " + v.opened->title + ", " + timeText(app, span.fromMs, true) +
                        " to " + timeText(app, span.toMs, true)
                  : "uHMNav trends, " + formatLogDate(app.clock.date()) + " " +
                        liveTime(app, span.fromMs) + " to " + liveTime(app, span.toMs)) +
        " (local time)"};  // as the form and the page's axis show it
    report.chart = trendChart(shown.trends, chart);
    leaveOutEmptyStrips(report.chart);
    written = app.kit.writeChartFile(report, *chosen, error);
  }
  if (!written) {
    app.kit.messageBox(kForm, "{!}The Trends were not exported.|" + error, "Export",
                       BoxButtons::Ok);
  }
}

// A file opened is let go with the form.
void closeTrends(App& app, int) {
  TrendsView& v = view(app);
  if (v.reading) v.reading->abandoned = true;
  v.notice.clear();
  if (v.opened) {
    v.opened.reset();
    v.cursorMs.reset();  // it was on the file's clock
  }
  closeForm(app, kForm);
}

constexpr std::array kEvents = {
    EventEntry{TrendsSpanChoice, EventKind::Change, chooseSpan},
    EventEntry{TrendsPauseButton, EventKind::Click, pauseOrResume},
    EventEntry{TrendsWrapHeadingBox, EventKind::Click, toggleWrap},
    EventEntry{TrendsChart, EventKind::ChartSpan, followGesture},
    EventEntry{TrendsChart, EventKind::ChartCursor, placeCursor},
    EventEntry{TrendsChart, EventKind::ChartLegend, toggleSeries},
    EventEntry{TrendsOpenButton, EventKind::Click, openFile},
    EventEntry{TrendsExportButton, EventKind::Click, exportShown},
    EventEntry{TrendsCloseButton, EventKind::Click, closeTrends},
    EventEntry{0, EventKind::Close, closeTrends},
};

}  // namespace

std::span<const ControlSpec> trendsFormControls() {
  return kControls;
}

void designTrendsForm(App& app) {
  addFormControls(app, *findForm(app, kForm));
  TrendsView& v = view(app);
  // Opened again, it is live again; what it shows and how are as they were. A file still being
  // read for it before it closed is let go when it has been (the thread cannot be stopped).
  v.paused = false;
  v.opened.reset();
  app.kit.setEnabled(kForm, TrendsOpenButton, !v.reading);
  app.kit.setSelection(kForm, TrendsSpanChoice, v.window);
  app.kit.setChecked(kForm, TrendsWrapHeadingBox, v.wrapHeading);
  draw(app);
}

void showTrendsForm(App& app, int spanChoice) {
  if (app.kit.formExists(kForm)) {
    chooseSpan(app, spanChoice);
    app.kit.setSelection(kForm, TrendsSpanChoice, view(app).window);
  } else {
    view(app).window = std::clamp(spanChoice, 0, static_cast<int>(kSpans.size()) - 1);
  }
  showForm(app, kForm);
}

void trendsFormEvent(App& app, int controlId, EventKind event, int value) {
  answerEvent(kEvents, app, controlId, event, value);
}

void settleTrendFileReading(App& app) {
  TrendsView& v = view(app);
  if (!v.reading ||
      v.reading->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    return;
  }
  OpenedTrends file = v.reading->result.get();
  const bool open = app.kit.formExists(kForm);
  const bool wanted = !v.reading->abandoned && open;
  v.reading.reset();
  if (open) app.kit.setEnabled(kForm, TrendsOpenButton, true);
  if (!wanted) return;  // and its memory goes with it
  showOpenedFile(app, std::move(file));
}

void refreshTrendsForm(App& app) {
  const TrendsView& v = view(app);
  if (v.paused) return;
  const std::int64_t now = app.clock.monotonicMilliseconds();
  if (now - v.drawnAtMs >= kSpans[static_cast<std::size_t>(v.window)].redrawMs) draw(app);
}

}  // namespace uhm
