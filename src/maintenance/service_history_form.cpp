#include "maintenance/service_history_form.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/form_events.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "core/history_reading.h"
#include "core/service_history_export.h"
#include "core/status_list.h"
#include "deviation/deviation_card.h"
#include "maintenance/service_history_form_controls.h"
#include "platform/file_dialog_filters.h"
#include "platform/files.h"
#include "platform/local_time.h"

namespace uhm {
namespace {

using namespace form;

constexpr std::string_view kForm = kServiceHistoryForm;

constexpr Place kCanvasPlace = cells(45.5, 14.75, 54, 14.75);
constexpr int kBlack = 0;
constexpr int kDarkGrey = 8;
constexpr int kFirstColour = 14;   // yellow: the table kept for comparison
constexpr int kSecondColour = 11;  // light cyan: the one chosen
constexpr int kChangeColour = 12;  // light red: the second less the first
constexpr int kMargin = 4;         // pixels of the canvas left blank around the curves
// The curves' scale: at least this many degrees from the middle to the edge.
constexpr double kLeastScaleDegrees = 2.0;
// How often the open form asks whether the history has changed (a query of a few microseconds).
constexpr std::int64_t kHistoryCheckMs = 2'000;

// clang-format off
constexpr std::array kControls = {
    label(HistoryDevicesCaption, cells(0.5, 0.5, 44, 1.25), "Devices seen, the one seen last first"),
    reportList(HistoryDevicesList, cells(0.5, 1.75, 44, 9), "Device{22}|Last seen (UTC){15}|Events{5}{R}"),
    label(HistoryEventsCaption, cells(0.5, 11.25, 44, 1.25), "Its events, the newest first"),
    reportList(HistoryEventsList, cells(0.5, 12.5, 44, 17), "Time (UTC){15}|Event"),
    label(HistoryDetailsCaption, cells(45.5, 0.5, 54, 1.25), "The event's details"),
    listBox(HistoryDetailsList, cells(45.5, 1.75, 54, 11.5)),
    label(HistoryCompareCaption, cells(45.5, 13.5, 54, 1.25), "Tables compared: -10 to +10 deg over 000 to 359"),
    canvas(HistoryCompareCanvas, kCanvasPlace),
    coloured(kFirstColour, kBlack, label(HistoryFirstLabel, cells(0.5, 30, 99, 1.25))),
    coloured(kSecondColour, kBlack, label(HistorySecondLabel, cells(0.5, 31.25, 99, 1.25))),
    coloured(kChangeColour, kBlack, label(HistoryChangeLabel, cells(0.5, 32.5, 99, 1.25))),
    button(HistoryCompareButton, cells(0.5, 34, 14, 1.5), "Compare With This"),
    button(HistoryCardButton, cells(15.5, 34, 14, 1.5), "Deviation Card..."),
    button(HistoryJsonButton, cells(45.5, 34, 13, 1.5), "Export JSON..."),
    button(HistoryCsvButton, cells(59.5, 34, 13, 1.5), "Export CSV..."),
    button(HistoryCloseButton, cells(87.5, 34, 12, 1.5), "Close Window"),
    label(HistoryStatusLabel, cells(0.5, 35.75, 99, 1.25), {}),
};
// clang-format on

ServiceHistoryView& view(App& app) {
  // Kept in the app rather than in this file, so all the event handlers below work on the same
  // choices.
  return app.views.serviceHistory;
}

void say(App& app, const std::string& text) {
  app.kit.setText(kForm, HistoryStatusLabel, text);
  view(app).countShown = false;
}

// Null when no row is chosen (-1) or the row is out of range. The pointer goes into the view's
// vector, so it must not be used after listEvents or listDevices has refilled the lists.
const HistoryEvent* chosenEvent(App& app) {
  const ServiceHistoryView& v = view(app);
  if (v.event < 0 || v.event >= static_cast<int>(v.events.size())) return nullptr;
  return &v.events[static_cast<std::size_t>(v.event)];
}

// The same rule as for events: null without a valid row, and dangling once the devices are listed
// again.
const HistoryDeviceRow* chosenDevice(App& app) {
  const ServiceHistoryView& v = view(app);
  if (v.device < 0 || v.device >= static_cast<int>(v.devices.size())) return nullptr;
  return &v.devices[static_cast<std::size_t>(v.device)];
}

// ---------------------------------------------------------------- the comparison canvas

int canvasY(double degrees, double scale) {
  // Positive degrees go up, although y grows downwards. With a scale of 10, a value of 10 lands on
  // the top margin, 0 on the middle and -10 on the mirrored distance below it.
  const int middle = kCanvasPlace.height / 2;
  return middle - static_cast<int>(std::lround(degrees / scale * (middle - kMargin)));
}

int canvasX(int degree) {
  // Multiplies before dividing, because integer division first would lose the spacing. Dividing by
  // one less than the number of entries puts the first entry on the left margin and the last
  // exactly on the right one.
  return kMargin + degree * (kCanvasPlace.width - 2 * kMargin) / (kLutEntries - 1);
}

// The scale must be the one given to drawGrid, or the curve would not match the zero line and the
// caption.
void drawCurve(App& app, const std::array<double, kLutEntries>& degrees, double scale, int colour) {
  std::vector<CanvasPoint> points;
  points.reserve(degrees.size());
  for (int degree = 0; degree < kLutEntries; ++degree) {
    points.push_back({canvasX(degree), canvasY(degrees[static_cast<std::size_t>(degree)], scale)});
  }
  app.kit.drawPolyline(kForm, HistoryCompareCanvas, points, colour);
}

// Entries are tenths of a degree: 25 becomes 2.5.
std::array<double, kLutEntries> tableDegrees(const LutTable& table) {
  std::array<double, kLutEntries> degrees{};
  for (std::size_t i = 0; i < degrees.size(); ++i)
    degrees[i] = table.entries[i] / 10.0;
  return degrees;
}

double largestOf(const std::array<double, kLutEntries>& degrees) {
  // Compares magnitudes, so a table whose extreme is -3.2 gives 3.2. The scale is symmetric about
  // zero and needs no sign.
  double largest = 0;
  for (const double value : degrees)
    largest = std::max(largest, std::fabs(value));
  return largest;
}

// The grid: the zero line, and a tick every 90 degrees of compass heading.
void drawGrid(App& app, double scale) {
  // Clears the whole canvas, so the grid must be drawn before any curve.
  app.kit.clearCanvas(kForm, HistoryCompareCanvas, kBlack);
  const int zero = canvasY(0, scale);
  app.kit.drawLine(kForm, HistoryCompareCanvas, canvasX(0), zero, canvasX(kLutEntries - 1), zero,
                   kDarkGrey);
  // Ticks fall at 0, 90, 180 and 270 and run from margin to margin.
  for (int degree = 0; degree < kLutEntries; degree += 90) {
    app.kit.drawLine(kForm, HistoryCompareCanvas, canvasX(degree), kMargin, canvasX(degree),
                     kCanvasPlace.height - kMargin, kDarkGrey);
  }
}

std::string tableLine(const RecordedTable& table) {
  return historyTimeText(table.utcMs) + " " + table.kind + "  " + coefficientsText(table.model);
}

// The chosen event's table (a calibration's, or one read, sent, saved or loaded), and beside
// it the one kept for comparison with the difference of the two; the canvas holds only the
// kept one for an event without a table.
void showComparison(App& app) {
  // Both tables are worked out afresh from their events at each call. Either may be missing, and
  // each combination still redraws the canvas and all three labels, so nothing from the previous
  // choice remains.
  const HistoryEvent* chosen = chosenEvent(app);
  const std::optional<RecordedTable> second =
      chosen != nullptr ? recordedTable(*chosen) : std::nullopt;
  // The kept event does not depend on the chosen device, so tables of two different devices can be
  // compared.
  const std::optional<RecordedTable> first =
      view(app).comparedWith ? recordedTable(*view(app).comparedWith) : std::nullopt;
  // Equal times are taken to mean the same table, so choosing the kept event itself gives no
  // change curve or change label.
  const bool both = first && second && first->utcMs != second->utcMs;
  std::array<double, kLutEntries> change{};
  double largest = kLeastScaleDegrees;
  if (second) largest = std::max(largest, largestOf(tableDegrees(second->table)));
  if (first) largest = std::max(largest, largestOf(tableDegrees(first->table)));
  if (both) {
    // The chosen table less the kept one: entries of 35 and 20 give a change of +1.5 degrees.
    for (std::size_t i = 0; i < change.size(); ++i)
      change[i] = (second->table.entries[i] - first->table.entries[i]) / 10.0;
    largest = std::max(largest, largestOf(change));
  }
  // One scale serves all the curves, rounded up to a whole degree so that the caption is exact. A
  // largest value of 3.2 gives -4 to +4, while tables that stay within 2 degrees use -2 to +2.
  const double scale = std::ceil(largest);
  drawGrid(app, scale);
  char caption[96];
  std::snprintf(caption, sizeof caption, "Tables compared: %+.0f to %+.0f deg over 000 to 359",
                -scale, scale);
  app.kit.setText(kForm, HistoryCompareCaption, caption);
  // Drawn kept, chosen, then change, so where curves cross the change lies on top.
  if (first) drawCurve(app, tableDegrees(first->table), scale, kFirstColour);
  if (second) drawCurve(app, tableDegrees(second->table), scale, kSecondColour);
  if (both) drawCurve(app, change, scale, kChangeColour);
  // Comes after the last curve, so the refresh covers the finished drawing.
  app.kit.refreshCanvas(kForm, HistoryCompareCanvas);
  app.kit.setText(kForm, HistoryFirstLabel,
                  first ? "Kept: " + tableLine(*first) : "Kept: none (Compare With This)");
  app.kit.setText(kForm, HistorySecondLabel, second ? "Chosen: " + tableLine(*second) : "");
  app.kit.setText(kForm, HistoryChangeLabel, both ? coefficientChangeText(*first, *second) : "");
}

// ---------------------------------------------------------------- the lists

void showDetails(App& app) {
  // A list box is emptied by dropping every line.
  app.kit.dropOldestListLines(kForm, HistoryDetailsList,
                              app.kit.listLineCount(kForm, HistoryDetailsList));
  if (const HistoryEvent* event = chosenEvent(app)) {
    app.kit.addListLine(kForm, HistoryDetailsList,
                        event->kind + " at " + historyTimeText(event->utcMilliseconds) + " UTC");
    for (const std::string& line : historyDetailLines(event->details))
      app.kit.addListLine(kForm, HistoryDetailsList, line);
  }
  // Runs even when no event is chosen, so the canvas falls back to the kept table alone and the
  // chosen label empties.
  showComparison(app);
}

// The chosen device's events, the newest first; `keep`, when it is among them, stays chosen.
void listEvents(App& app, const HistoryEvent* keep = nullptr) {
  ServiceHistoryView& v = view(app);
  app.kit.clearReportList(kForm, HistoryEventsList);
  v.events.clear();
  v.event = -1;
  if (const HistoryDeviceRow* device = chosenDevice(app)) {
    v.events = app.history->events(device->id);
    std::reverse(v.events.begin(), v.events.end());  // the newest first
    for (const HistoryEvent& event : v.events)
      app.kit.addReportRow(kForm, HistoryEventsList,
                           historyTimeText(event.utcMilliseconds) + "|" + event.summary);
  }
  if (keep != nullptr) {
    const auto same = std::find_if(v.events.begin(), v.events.end(), [&](const HistoryEvent& e) {
      return e.utcMilliseconds == keep->utcMilliseconds && e.kind == keep->kind;
    });
    if (same != v.events.end()) {
      v.event = static_cast<int>(same - v.events.begin());
      app.kit.setSelection(kForm, HistoryEventsList, v.event);
    }
  }
  showDetails(app);
}

// The devices seen, the one with `keepDeviceId` chosen when it is among them (ids start at 1;
// 0 keeps none), else the one seen last, and its events.
void listDevices(App& app, std::int64_t keepDeviceId = 0, const HistoryEvent* keepEvent = nullptr) {
  ServiceHistoryView& v = view(app);
  v.devices.clear();
  v.device = -1;
  app.kit.clearReportList(kForm, HistoryDevicesList);
  if (app.history == nullptr) {  // opened by its name alone, past the check of its opening
    say(app, "There is no service history in this run.");
    return;
  }
  // Asked first: an event written while the lists are read changes it again.
  v.revision = app.history->revision();
  v.checkedAtMs = app.clock.monotonicMilliseconds();
  v.devices = app.history->devices();
  for (const HistoryDeviceRow& row : v.devices) {
    app.kit.addReportRow(kForm, HistoryDevicesList,
                         historyDeviceName(row.device) + "|" + historyTimeText(row.lastSeenMs) +
                             "|" + std::to_string(row.events));
  }
  const std::string where = app.paths.serviceHistoryFile().string();
  say(app, v.devices.empty()       ? "No device in the service history yet."
           : v.devices.size() == 1 ? "1 device in " + where
                                   : std::to_string(v.devices.size()) + " devices in " + where);
  v.countShown = true;
  if (!v.devices.empty()) {
    const auto kept = std::find_if(v.devices.begin(), v.devices.end(),
                                   [&](const HistoryDeviceRow& r) { return r.id == keepDeviceId; });
    v.device = kept != v.devices.end() ? static_cast<int>(kept - v.devices.begin()) : 0;
    app.kit.setSelection(kForm, HistoryDevicesList, v.device);
  }
  listEvents(app, keepEvent);
}

// ---------------------------------------------------------------- the buttons

void keepForComparison(App& app) {
  const HistoryEvent* chosen = chosenEvent(app);
  // Checked before storing, so an event without a table never replaces the kept one.
  if (chosen == nullptr || !recordedTable(*chosen)) {
    say(app, "Choose a calibration, or another event with a table, first.");
    return;
  }
  // Stored as a copy, because the chosen event lives in a vector that is emptied as soon as
  // another device is picked.
  view(app).comparedWith = *chosen;
  say(app, "Kept the table of " + historyTimeText(chosen->utcMilliseconds) +
               ": choose another to compare it with.");
  showComparison(app);
}

// A save dialog's answer with the extension given to a bare name; empty when cancelled or the
// form went while the dialog was open.
std::string askFileName(App& app, std::string_view title, std::string_view filters,
                        std::string_view extension, const std::string& startName) {
  FileDialogSpec dialog;
  dialog.title = title;
  dialog.filters = filters;
  dialog.startFolder = app.paths.logFolder.string();
  dialog.startName = startName;
  dialog.defaultExtension = extension;
  const std::optional<std::string> chosen = app.kit.saveFileDialog(kForm, dialog);
  if (!chosen || chosen->empty() || !app.kit.formExists(kForm)) return {};
  return withDefaultExtension(*chosen, extension);
}

std::string fileStem(const HistoryDevice& device) {
  // A type of "uRT" with the serial "12/3" gives "uRT-12_3", and without a serial "uRT-unnamed".
  // Anything but letters, digits and hyphens becomes an underscore, so the stem contains no path
  // separator or dot.
  std::string stem = device.type + "-" + (device.serial.empty() ? "unnamed" : device.serial);
  for (char& c : stem) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char
    // above 127 may have.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  }
  return stem;
}

void printCard(App& app) {
  const HistoryEvent* chosen = chosenEvent(app);
  const HistoryDeviceRow* device = chosenDevice(app);
  const std::optional<RecordedTable> calibration =
      chosen != nullptr ? recordedTable(*chosen) : std::nullopt;
  if (!calibration || device == nullptr) {
    say(app, "Choose a calibration, or another event with a table, first.");
    return;
  }
  // Tested before the dialog, so nobody is asked for a file name that cannot be used.
  if (app.writeDeviationCard == nullptr) {
    say(app, "This installation has no document writer for the card.");
    return;
  }
  // Copied before the dialog: the lists may be filled again while it is open.
  const RecordedTable past = *calibration;
  const HistoryDevice owner = device->device;
  const std::string name =
      askFileName(app, "Save the Deviation Card of this table", "PDF Files (*.pdf)|*.pdf|", "pdf",
                  fileStem(owner) + "-card.pdf");
  if (name.empty()) return;
  // The card names the serial number when the history holds one that is a number.
  std::int32_t serial = -1;
  // The whole text must be a number: "1234" is accepted, while "12A" stops early at the A and an
  // empty serial is an error.
  const char* const end = owner.serial.data() + owner.serial.size();
  if (const auto [at, error] = std::from_chars(owner.serial.data(), end, serial);
      error != std::errc() || at != end || serial < 0) {
    // Set back explicitly because a partial match has already stored its digits: "12A" leaves 12
    // behind, which would be a wrong serial on the card.
    serial = -1;
  }
  // Dated by the table's own time, converted to local time, not by the moment of printing.
  const DeviationCard card =
      deviationCard(past.table, serial, localDateTimeAt(past.utcMs), past.warnings);
  std::string error;
  if (!app.writeDeviationCard(card, name, error)) {
    say(app, "The deviation card could not be written: " + error);
    return;
  }
  say(app, "Deviation card written to " + name);
}

void exportHistory(App& app, bool json) {
  const HistoryDeviceRow* device = chosenDevice(app);
  if (device == nullptr) {
    say(app, "Choose a device first.");
    return;
  }
  // A copy, because the dialog below may outlast the vector the pointer goes into.
  const HistoryDeviceRow row = *device;
  const std::string name =
      json ? askFileName(app, "Export the device's service history as JSON",
                         "JSON Files (*.json)|*.json|", "json", fileStem(row.device) + ".json")
           : askFileName(app, "Export the device's service history as CSV",
                         "CSV Files (*.csv)|*.csv|", "csv", fileStem(row.device) + ".csv");
  if (name.empty()) return;
  // Read from the history again after the dialog rather than taken from the view, whose copy is
  // reversed for display. The file therefore keeps the history's own order.
  const std::vector<HistoryEvent> events = app.history->events(row.id);
  const std::string text = json ? serviceHistoryJson(row, events) : serviceHistoryCsv(events);
  if (!replaceFile(name, text)) {
    say(app, "The history could not be written to " + name);
    return;
  }
  say(app, std::to_string(events.size()) + " events written to " + name);
}

// Change handlers receive the chosen row, while click handlers ignore the number. Control 0 stands
// for the form itself, so closing its window takes the same path as the Close button.
const std::array kEvents = {
    EventEntry{HistoryDevicesList, EventKind::Change,
               [](App& app, int row) {
                 // The row must be stored first, since listEvents finds the device through it. A
                 // row out of range leaves the events and details empty.
                 view(app).device = row;
                 listEvents(app);
               }},
    EventEntry{HistoryEventsList, EventKind::Change,
               [](App& app, int row) {
                 view(app).event = row;
                 say(app, {});  // what was said was of the event before
                 showDetails(app);
               }},
    EventEntry{HistoryCompareButton, EventKind::Click,
               [](App& app, int) { keepForComparison(app); }},
    EventEntry{HistoryCardButton, EventKind::Click, [](App& app, int) { printCard(app); }},
    EventEntry{HistoryJsonButton, EventKind::Click,
               [](App& app, int) { exportHistory(app, true); }},
    EventEntry{HistoryCsvButton, EventKind::Click,
               [](App& app, int) { exportHistory(app, false); }},
    EventEntry{HistoryCloseButton, EventKind::Click, [](App& app, int) { closeForm(app, kForm); }},
    EventEntry{0, EventKind::Close, [](App& app, int) { closeForm(app, kForm); }},
};

}  // namespace

// The span refers to a constant with static lifetime, so callers may keep it.
std::span<const ControlSpec> serviceHistoryFormControls() {
  return kControls;
}

void openServiceHistoryForm(App& app) {
  // Stops before the form exists, so the box is raised on the setup form. A stored notice takes
  // precedence over the general sentence.
  if (app.history == nullptr) {
    app.kit.messageBox(
        kSetupForm,
        app.historyNotice.empty() ? "There is no service history in this run." : app.historyNotice,
        "Service History", BoxButtons::Ok);
    return;
  }
  static_cast<void>(openForm(app, kForm));
}

void designServiceHistoryForm(App& app) {
  addFormControls(app, *findForm(app, kForm));
  view(app) = ServiceHistoryView{};  // what an earlier opening chose is not this one's
  listDevices(app);
}

void refreshServiceHistoryForm(App& app) {
  ServiceHistoryView& v = view(app);
  const std::int64_t now = app.clock.monotonicMilliseconds();
  if (app.history == nullptr || now - v.checkedAtMs < kHistoryCheckMs) return;
  v.checkedAtMs = now;
  if (app.history->revision() == v.revision) return;
  // Read again, the device and event chosen kept chosen (by what they are: the lists' order
  // moves as devices are seen); the table kept for comparison stays kept. What a button said
  // stays; the count of devices is brought up to date.
  const std::int64_t deviceId = chosenDevice(app) != nullptr ? chosenDevice(app)->id : 0;
  const std::optional<HistoryEvent> event =
      chosenEvent(app) != nullptr ? std::optional(*chosenEvent(app)) : std::nullopt;
  std::optional<std::string> said;
  if (!v.countShown && !app.kit.text(kForm, HistoryStatusLabel).empty()) {
    said = app.kit.text(kForm, HistoryStatusLabel);
  }
  listDevices(app, deviceId, event ? &*event : nullptr);
  if (said) say(app, *said);
}

void serviceHistoryFormEvent(App& app, int controlId, EventKind event, int value) {
  answerEvent(kEvents, app, controlId, event, value);
}

}  // namespace uhm
