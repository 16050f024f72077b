/*
 * Keeps forms, controls, pictures, dialogs and drawing calls as plain records, so that a program's
 * user interface can be tested without a screen. The program's calls change the records; a test
 * reads them, or plays the user with calls such as click, change and tick, which reach the
 * KitClient that run() stored. Until run() has been called, events go nowhere and tick() throws.
 * Form names are upper-cased for lookup, so their case does not matter. Calls on a form that does
 * not exist mostly do nothing, while named() throws for a control missing from an existing form.
 */
#include "fake_kit.h"

#include <algorithm>
#include <stdexcept>

namespace uhm::test {
namespace {

// "%NAME" in the library's upper case. (Built by appending: GCC 12 at -O3 warns falsely about
// operator+ on a one-character literal.)
std::string libraryName(std::string_view name) {
  std::string result(1, '%');
  // The first character is dropped and replaced by the '%' above, so the callers check for a
  // leading '%' first. "%logo" gives "%LOGO".
  for (const char c : name.substr(1)) {
    result += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return result;
}

// Changes only a to z, whatever the locale; other bytes, such as those of UTF-8 letters, stay as
// they are.
std::string upper(std::string_view name) {
  std::string result(name);
  std::transform(result.begin(), result.end(), result.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return result;
}

std::vector<std::string> splitItems(std::string_view text) {
  std::vector<std::string> items;
  // Empty text means no items, not one empty item. Beyond that, empty parts are kept: "a||b" gives
  // three items and "a|" gives two.
  if (text.empty()) return items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = text.find('|', start);
    items.emplace_back(text.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) return items;
    start = bar + 1;
  }
}

}  // namespace

// Returns as soon as start() does, with no event loop; the test sends the events afterwards. The
// client is stored first because createForm, if called during start(), needs it for designForm.
int FakeKit::run(KitClient& kitClient) {
  client = &kitClient;
  client->start();
  return 0;
}

// Handles come from a counter, so loading one name twice gives two handles that must each be
// freed. Failed loads use up no handle. Clearing libraryAvailable makes '%' names fail while other
// names still load.
PictureHandle FakeKit::loadPicture(std::string_view name) {
  if (name.empty()) return kNoPicture;
  if (name.front() == '%' && !libraryAvailable) return kNoPicture;
  const PictureHandle handle = nextPicture_++;
  loadedPictures[handle] = name.front() == '%' ? libraryName(name) : std::string(name);
  return handle;
}

void FakeKit::freePicture(PictureHandle picture) {
  // Only a handle that is still loaded counts, so freeing one twice or freeing kNoPicture does not
  // raise the total.
  if (loadedPictures.erase(picture) != 0) ++picturesFreed;
}

// Gives an empty string for an unknown or freed handle. Controls and draws store this name and not
// the handle, so freeing a picture later does not change what they recorded.
std::string FakeKit::nameOf(PictureHandle picture) const {
  const auto found = loadedPictures.find(picture);
  return found == loadedPictures.end() ? std::string() : found->second;
}

void FakeKit::defineFont(int number, std::string_view face, int points, FontStyle style) {
  fonts.push_back({number, std::string(face), points, style});
}

bool FakeKit::createForm(const FormSpec& wanted) {
  const std::string name = upper(wanted.name);
  // Must come before forms[name], which would return the existing form and let the lines below
  // overwrite it.
  if (forms.count(name) != 0) return false;
  FakeForm& form = forms[name];
  form.name = name;
  form.caption = wanted.caption;
  form.parent = upper(wanted.parent);
  form.background = wanted.background;
  form.width = wanted.width;
  form.height = wanted.height;
  windows_[name] = nextWindow_++;
  // Called last, when the form and its window are both registered, so that the client can add
  // controls or ask for the window handle while designing.
  if (client != nullptr) client->designForm(name);
  return true;
}

void FakeKit::unloadForm(std::string_view formName) {
  const std::string name = upper(formName);
  if (forms.count(name) == 0) return;
  // Children first, and theirs before them, as the real kit does.
  std::vector<std::string> children;
  // The names are gathered before anything is unloaded, because each recursive call erases from
  // forms and would upset this loop.
  for (const auto& [childName, child] : forms) {
    if (upper(child.parent) == name) children.push_back(childName);
  }
  for (const std::string& child : children)
    unloadForm(child);
  forms.erase(name);
  unloadedForms.push_back(name);
  // Written after the children's entries: unloading MAIN with a child SETUP records "unload SETUP"
  // and then "unload MAIN". The journal is optional.
  if (journal != nullptr) journal->push_back("unload " + name);
  windows_.erase(name);
}

bool FakeKit::formExists(std::string_view formName) const {
  return forms.count(upper(formName)) != 0;
}

void FakeKit::placeForm(std::string_view formName, int left, int top) {
  if (FakeForm* f = form(formName)) f->placedAt = CanvasPoint{left, top};
}

WindowHandle FakeKit::windowHandle(std::string_view formName) const {
  const auto found = windows_.find(upper(formName));
  return found == windows_.end() ? 0 : found->second;
}

void FakeKit::setFormEnabled(std::string_view formName, bool enabled) {
  if (FakeForm* f = form(formName)) f->enabled = enabled;
}

void FakeKit::setFormIcon(std::string_view formName, PictureHandle picture) {
  if (FakeForm* f = form(formName)) f->iconName = nameOf(picture);
}

// Two kinds of absence are treated differently: a missing form gives nullptr, which callers take
// as "do nothing", but a wrong control id on an existing form throws, so that a mistaken id fails
// the test. `call` puts the method's name into the message, as in "FakeKit::setText: form MAIN has
// no control 12".
FakeControl* FakeKit::named(std::string_view formName, int controlId, const char* call) {
  FakeForm* f = form(formName);
  if (f == nullptr) return nullptr;
  const auto found = f->controls.find(controlId);
  if (found == f->controls.end()) {
    throw std::logic_error(std::string("FakeKit::") + call + ": form " + f->name +
                           " has no control " + std::to_string(controlId));
  }
  return &found->second;
}

const FakeControl* FakeKit::named(std::string_view formName, int controlId,
                                  const char* call) const {
  // Shares the one lookup; the cast changes nothing, since that lookup only searches, and the
  // result is const again for the caller.
  return const_cast<FakeKit*>(this)->named(formName, controlId, call);
}

void FakeKit::addControl(std::string_view formName, const ControlSpec& wanted) {
  FakeForm* f = form(formName);
  if (f == nullptr) return;
  FakeControl& c = f->controls[wanted.id];
  c.wanted = wanted;
  c.foreground = wanted.foreground;
  c.background = wanted.background;
  c.checked = wanted.checked;
  c.position = wanted.minimum;
  // What the spec's text means depends on the kind: a first line for a list box, a picture name,
  // '|'-separated items for a drop-down, and otherwise the control's own text.
  switch (wanted.kind) {
    case ControlKind::ListBox:
      if (!wanted.text.empty()) c.lines.emplace_back(wanted.text);
      break;
    case ControlKind::Picture:
      // The same library rule as in loadPicture, but no handle is made, so these pictures appear
      // in neither loadedPictures nor picturesFreed.
      if (!wanted.text.empty() && (wanted.text.front() != '%' || libraryAvailable)) {
        c.pictureName =
            wanted.text.front() == '%' ? libraryName(wanted.text) : std::string(wanted.text);
      }
      break;
    case ControlKind::DropDown:
      c.items = splitItems(wanted.text);
      break;
    case ControlKind::TabStrip:
      c.selection = 0;
      c.text = wanted.text;
      break;
    default:
      c.text = wanted.text;
      break;
  }
  f->creationOrder.push_back(wanted.id);
}

// Searches by itself and not through named(), so asking about a missing control gives false and
// does not throw.
bool FakeKit::controlExists(std::string_view formName, int controlId) const {
  const auto found = forms.find(upper(formName));
  return found != forms.end() && found->second.controls.count(controlId) != 0;
}

void FakeKit::setText(std::string_view formName, int controlId, std::string_view value) {
  if (FakeControl* c = named(formName, controlId, "setText")) c->text = value;
}

std::string FakeKit::text(std::string_view formName, int controlId) const {
  const FakeControl* c = named(formName, controlId, "text");
  return c == nullptr ? std::string() : c->text;
}

void FakeKit::setColours(std::string_view formName, int controlId, int foreground, int background) {
  if (FakeControl* c = named(formName, controlId, "setColours")) {
    c->foreground = foreground;
    c->background = background;
  }
}

void FakeKit::setEnabled(std::string_view formName, int controlId, bool enabled) {
  if (FakeControl* c = named(formName, controlId, "setEnabled")) c->enabled = enabled;
}

void FakeKit::setPicture(std::string_view formName, int controlId, PictureHandle picture) {
  if (FakeControl* c = named(formName, controlId, "setPicture")) c->pictureName = nameOf(picture);
}

void FakeKit::setSelection(std::string_view formName, int controlId, int index) {
  if (FakeControl* c = named(formName, controlId, "setSelection")) c->selection = index;
}

int FakeKit::selection(std::string_view formName, int controlId) const {
  const FakeControl* c = named(formName, controlId, "selection");
  return c == nullptr ? -1 : c->selection;
}

void FakeKit::setChecked(std::string_view formName, int controlId, bool value) {
  FakeControl* c = named(formName, controlId, "setChecked");
  if (c == nullptr) return;
  c->checked = value;
  // Only marking an option button affects the others. Clearing one leaves its group with no mark
  // at all.
  if (!value || c->wanted.kind != ControlKind::OptionButton) return;
  // The form is known to exist here, because named() found the control in it. Groups are matched
  // within this form only.
  for (auto& [id, other] : form(formName)->controls) {
    if (id != controlId && other.wanted.kind == ControlKind::OptionButton &&
        other.wanted.group == c->wanted.group) {
      other.checked = false;
    }
  }
}

bool FakeKit::checked(std::string_view formName, int controlId) const {
  const FakeControl* c = named(formName, controlId, "checked");
  return c != nullptr && c->checked;
}

void FakeKit::setUpDownPosition(std::string_view formName, int controlId, int position) {
  if (FakeControl* c = named(formName, controlId, "setUpDownPosition")) {
    // With a range of 1 to 20, asking for 25 stores 20. std::clamp needs the minimum to be no
    // greater than the maximum.
    c->position = std::clamp(position, c->wanted.minimum, c->wanted.maximum);
  }
}

int FakeKit::upDownPosition(std::string_view formName, int controlId) const {
  const FakeControl* c = named(formName, controlId, "upDownPosition");
  return c == nullptr ? 0 : c->position;
}

void FakeKit::setItems(std::string_view formName, int controlId, std::string_view items) {
  if (FakeControl* c = named(formName, controlId, "setItems")) {
    c->items = splitItems(items);
    // The old index could point at a different item or past the end of the new list, so nothing is
    // selected.
    c->selection = -1;
  }
}

void FakeKit::showPage(std::string_view formName, int controlId, int page) {
  if (FakeControl* c = named(formName, controlId, "showPage")) c->selection = page;
}

void FakeKit::addReportRow(std::string_view formName, int controlId, std::string_view cells) {
  FakeControl* c = named(formName, controlId, "addReportRow");
  if (c == nullptr) return;
  if (c->wanted.newestFirst) {
    // Row 0 is then the latest row, so a test that reads lines() has to know which order the
    // control was made with.
    c->lines.emplace(c->lines.begin(), cells);
  } else {
    c->lines.emplace_back(cells);
  }
}

void FakeKit::clearReportList(std::string_view formName, int controlId) {
  if (FakeControl* c = named(formName, controlId, "clearReportList")) {
    c->lines.clear();
    c->selection = -1;
  }
}

int FakeKit::reportRowCount(std::string_view formName, int controlId) const {
  const FakeControl* c = named(formName, controlId, "reportRowCount");
  return c == nullptr ? 0 : static_cast<int>(c->lines.size());
}

void FakeKit::addAccelerator(std::string_view formName, int functionKey, int controlId) {
  if (FakeForm* f = form(formName)) f->accelerators[functionKey] = controlId;
}

void FakeKit::addListLine(std::string_view formName, int controlId, std::string_view line) {
  if (FakeControl* c = named(formName, controlId, "addListLine")) c->lines.emplace_back(line);
}

void FakeKit::dropOldestListLines(std::string_view formName, int controlId, int count) {
  FakeControl* c = named(formName, controlId, "dropOldestListLines");
  if (c == nullptr) return;
  // A negative count is raised to 0 before the cast, which would otherwise make it huge, and the
  // size caps it: dropping 5 of 3 lines drops 3.
  const auto drop = std::min(c->lines.size(), static_cast<std::size_t>(std::max(count, 0)));
  c->lines.erase(c->lines.begin(), c->lines.begin() + static_cast<std::ptrdiff_t>(drop));
}

int FakeKit::listLineCount(std::string_view formName, int controlId) const {
  const FakeControl* c = named(formName, controlId, "listLineCount");
  return c == nullptr ? 0 : static_cast<int>(c->lines.size());
}

void FakeKit::scrollListToEnd(std::string_view formName, int controlId) {
  if (FakeControl* c = named(formName, controlId, "scrollListToEnd")) {
    // An empty list gives -1. Lines added later do not move this, so a test can tell whether the
    // program scrolled again after adding.
    c->scrolledToLine = static_cast<int>(c->lines.size()) - 1;
  }
}

void FakeKit::drawPicture(std::string_view formName, int canvasId, PictureHandle picture, int x,
                          int y, int width, int height) {
  if (named(formName, canvasId, "drawPicture") == nullptr) return;
  const std::string name = nameOf(picture);
  if (name.empty()) return;  // an empty picture draws nothing
  // The -1 fills the colour field, which a picture does not use, and the point list stays empty.
  draws.push_back({upper(formName), canvasId, name, x, y, width, height, -1, {}});
}

void FakeKit::drawLine(std::string_view formName, int canvasId, int x1, int y1, int x2, int y2,
                       int colour) {
  if (named(formName, canvasId, "drawLine") == nullptr) return;
  // The end point is stored as an offset in the width and height fields, and may be negative: (10,
  // 20) to (4, 25) gives -6 and 5.
  draws.push_back({upper(formName), canvasId, "line", x1, y1, x2 - x1, y2 - y1, colour, {}});
}

void FakeKit::drawPolyline(std::string_view formName, int canvasId,
                           std::span<const CanvasPoint> points, int colour) {
  if (named(formName, canvasId, "drawPolyline") == nullptr) return;
  // The points are copied because a span owns nothing and the caller's array may be gone when the
  // test looks.
  draws.push_back({upper(formName), canvasId, "polyline", 0, 0, 0, 0, colour,
                   std::vector<CanvasPoint>(points.begin(), points.end())});
}

void FakeKit::clearCanvas(std::string_view formName, int canvasId, int colour) {
  if (named(formName, canvasId, "clearCanvas") == nullptr) return;
  draws.push_back({upper(formName), canvasId, "clear", 0, 0, 0, 0, colour, {}});
}

void FakeKit::refreshCanvas(std::string_view formName, int canvasId) {
  if (named(formName, canvasId, "refreshCanvas") == nullptr) return;
  refreshes.emplace_back(upper(formName), canvasId);
}

void FakeKit::setChart(std::string_view formName, int chartId, const ChartContent& content) {
  FakeControl* chart = named(formName, chartId, "setChart");
  if (chart == nullptr) return;
  chart->chart = content;
  ++chart->chartsSet;
  // New content resets the span to its full range, replacing one set by askChartSpan; the cursor
  // is left alone.
  chart->chartSpan = {content.fromMs, content.toMs};
}

ChartSpan FakeKit::chartSpan(std::string_view formName, int chartId) const {
  const FakeControl* chart = named(formName, chartId, "chartSpan");
  return chart == nullptr ? ChartSpan{} : chart->chartSpan;
}

std::optional<double> FakeKit::chartCursor(std::string_view formName, int chartId) const {
  const FakeControl* chart = named(formName, chartId, "chartCursor");
  return chart == nullptr ? std::nullopt : chart->chartCursor;
}

bool FakeKit::writeChartFile(const ChartReport& report, const std::string& path,
                             std::string& error) {
  // A test sets chartFileError to make the export fail. The report is then not recorded; on
  // success it is kept in memory with its path, and nothing is written to disk.
  if (!chartFileError.empty()) {
    error = chartFileError;
    return false;
  }
  chartFiles.emplace_back(path, report);
  return true;
}

void FakeKit::askChartSpan(std::string_view formName, int chartId, ChartSpan span) {
  FakeControl* chart = named(formName, chartId, "askChartSpan");
  if (chart == nullptr) return;
  // Stored before the event, because the event carries only 0 and the client has to call
  // chartSpan() to learn the new span. clickChart does the same with the cursor.
  chart->chartSpan = span;
  event(formName, chartId, EventKind::ChartSpan, 0);
}

void FakeKit::clickChart(std::string_view formName, int chartId, double ms) {
  FakeControl* chart = named(formName, chartId, "clickChart");
  if (chart == nullptr) return;
  chart->chartCursor = ms;
  event(formName, chartId, EventKind::ChartCursor, 0);
}

void FakeKit::clickChartLegend(std::string_view formName, int chartId, int series) {
  if (named(formName, chartId, "clickChartLegend") == nullptr) return;
  event(formName, chartId, EventKind::ChartLegend, series);
}

void FakeKit::runWhileModal() {
  if (!whileModal) return;
  // One run per box: a box opened by what runs here does not run it again.
  const std::function<void()> run = std::move(whileModal);
  // A moved-from std::function is not guaranteed to be empty, so it is cleared by hand; otherwise
  // the check above might pass again.
  whileModal = nullptr;
  run();
}

BoxAnswer FakeKit::messageBox(std::string_view formName, std::string_view text,
                              std::string_view title, BoxButtons buttons) {
  // Recorded before the hook runs, so the hook can inspect the open box. It can also queue the
  // answer, since boxAnswers is read only afterwards.
  boxes.push_back({upper(formName), std::string(text), std::string(title), buttons});
  runWhileModal();
  // Only a Yes/No box takes an answer from the queue; others return Ok and leave it for the next
  // question. With the queue empty, the answer is No.
  if (buttons != BoxButtons::YesNo) return BoxAnswer::Ok;
  if (boxAnswers.empty()) return BoxAnswer::No;
  const BoxAnswer answer = boxAnswers.front();
  boxAnswers.pop_front();
  return answer;
}

std::optional<std::string> FakeKit::openFileDialog(std::string_view formName,
                                                   const FileDialogSpec& d) {
  dialogs.push_back({upper(formName), false, std::string(d.title), std::string(d.filters),
                     d.startFolder, d.startName, d.acceptNewName, std::string(d.defaultExtension)});
  runWhileModal();
  // An empty queue acts as a cancelled dialog. A queued nullopt does the same for one dialog, so a
  // test can cancel the first and answer the second.
  if (dialogAnswers.empty()) return std::nullopt;
  std::optional<std::string> answer = dialogAnswers.front();
  dialogAnswers.pop_front();
  return answer;
}

std::optional<std::string> FakeKit::saveFileDialog(std::string_view formName,
                                                   const FileDialogSpec& d) {
  // Recorded with acceptNewName true, whatever the spec says, since saving may name a new file.
  // Both dialogs share one queue of answers, used in the order they open.
  dialogs.push_back({upper(formName), true, std::string(d.title), std::string(d.filters),
                     d.startFolder, d.startName, true, std::string(d.defaultExtension)});
  runWhileModal();
  if (dialogAnswers.empty()) return std::nullopt;
  std::optional<std::string> answer = dialogAnswers.front();
  dialogAnswers.pop_front();
  return answer;
}

void FakeKit::stopTimer(int timerId) {
  timers.erase(timerId);
  // Journalled even when no such timer was running, so the entry shows that the call was made, not
  // that a timer ended.
  if (journal != nullptr) journal->push_back("stop timer " + std::to_string(timerId));
}

void FakeKit::event(std::string_view formName, int controlId, EventKind kind, int value) {
  if (client != nullptr) client->formEvent(upper(formName), controlId, kind, value);
}

void FakeKit::click(std::string_view formName, int controlId) {
  // A check box toggles and an option button takes its group's mark before the event.
  if (FakeControl* c =
          controlExists(formName, controlId) ? control(formName, controlId) : nullptr) {
    if (c->wanted.kind == ControlKind::CheckBox) c->checked = !c->checked;
    if (c->wanted.kind == ControlKind::OptionButton) setChecked(formName, controlId, true);
  }
  // Sent even if the control is missing or disabled: the enabled flag is not consulted, so a test
  // of disabling should read that flag.
  event(formName, controlId, EventKind::Click, 0);
}

void FakeKit::press(std::string_view formName, int controlId) {
  event(formName, controlId, EventKind::Press, 0);
}

void FakeKit::release(std::string_view formName, int controlId) {
  event(formName, controlId, EventKind::Release, 0);
}

void FakeKit::change(std::string_view formName, int controlId, int value) {
  if (FakeControl* c = named(formName, controlId, "change")) {
    if (c->wanted.kind == ControlKind::UpDown) {
      c->position = std::clamp(value, c->wanted.minimum, c->wanted.maximum);
      // The event reports the clamped value, so the client hears what upDownPosition() would
      // return.
      value = c->position;
    } else {
      c->selection = value;
    }
  }
  event(formName, controlId, EventKind::Change, value);
}

void FakeKit::addFunctionKey(std::string_view formName, int functionKey, int controlId) {
  if (FakeForm* f = form(formName)) f->functionKeys[functionKey] = controlId;
}

void FakeKit::addProgramFunctionKey(std::string_view formName, int functionKey, int controlId) {
  programFunctionKeys[functionKey] = {std::string(formName), controlId};
}

void FakeKit::pressFunctionKey(std::string_view formName, int functionKey) {
  FakeForm* f = form(formName);
  if (f == nullptr) return;
  // The form's own key wins, and a program-wide key is tried only when the form has none. The
  // latter's event goes to the form it was registered with, not the one where the key was pressed.
  const auto found = f->functionKeys.find(functionKey);
  if (found != f->functionKeys.end()) {
    event(formName, found->second, EventKind::Click, 0);
    return;
  }
  const auto everywhere = programFunctionKeys.find(functionKey);
  if (everywhere != programFunctionKeys.end()) {
    event(everywhere->second.first, everywhere->second.second, EventKind::Click, 0);
  }
}

// Uses a table apart from functionKeys, with no program-wide fallback.
void FakeKit::pressAccelerator(std::string_view formName, int functionKey) {
  const FakeForm* f = form(formName);
  if (f == nullptr) return;
  const auto found = f->accelerators.find(functionKey);
  if (found != f->accelerators.end()) event(formName, found->second, EventKind::Click, 0);
}

int FakeKit::tick(int timerId) {
  if (client == nullptr) throw std::logic_error("FakeKit::tick before run");
  // The timers record is not consulted, so a stopped timer's id can still be ticked. The window
  // handle is 0 if the main form does not exist.
  return client->timerTick(windowHandle("UHMNAVMAIN"), timerId);
}

// The pointer leads into forms and dangles once the form is unloaded, so look it up again after
// anything that may close it.
FakeForm* FakeKit::form(std::string_view formName) {
  const auto found = forms.find(upper(formName));
  return found == forms.end() ? nullptr : &found->second;
}

// Gives nullptr for a missing control where named() would throw, which suits a test checking that
// something is absent.
FakeControl* FakeKit::control(std::string_view formName, int controlId) {
  FakeForm* f = form(formName);
  if (f == nullptr) return nullptr;
  const auto found = f->controls.find(controlId);
  return found == f->controls.end() ? nullptr : &found->second;
}

const std::vector<std::string>& FakeKit::lines(std::string_view formName, int controlId) {
  // Static so that the reference returned for a missing control outlives the call.
  static const std::vector<std::string> kNone;
  const FakeControl* c = control(formName, controlId);
  return c == nullptr ? kNone : c->lines;
}

}  // namespace uhm::test
