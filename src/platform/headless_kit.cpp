/*
 * Carries a program through its whole life without a window: run hands control to the client's
 * start, which creates forms, and createForm registers each one before the client's designForm
 * fills it with controls. Setters and getters meet in the same stored control, looked up by
 * upper-case form name and id; when either is absent, a setter changes nothing and a getter
 * returns a neutral default. Timer ticks go back to the client until the main form, the first one
 * created, is unloaded, which ends the event loop. A QCoreApplication must exist before run enters
 * that loop.
 */
#include "platform/headless_kit.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

namespace uhm {
namespace {

// A box's text as one line: its line breaks ("|") and its warning mark ("{!}") written out.
std::string boxLine(std::string_view text) {
  std::string line(text);
  // Searching backwards from position 0 can match only at the very start, so a "{!}" further on
  // stays as text. "{!}Link lost|Retry?" becomes "Warning: Link lost Retry?".
  if (line.rfind("{!}", 0) == 0) line = "Warning: " + line.substr(3);
  std::replace(line.begin(), line.end(), '|', ' ');
  return line;
}

}  // namespace

HeadlessKit::HeadlessKit(std::FILE* out, bool traceToStderr)
    : out_(out), traceToStderr_(traceToStderr) {}

// Defined here, where QTimer is a complete type: the header only declares it, and destroying
// timers_ deletes QTimer objects.
HeadlessKit::~HeadlessKit() = default;

int HeadlessKit::run(KitClient& client) {
  // Set before start, because createForm calls designForm through this pointer while start is
  // still running.
  client_ = &client;
  client.start();
  // The name outlives its form, so empty means no form was ever created: exit code 1.
  if (mainForm_.empty()) return 1;
  // The main form was already unloaded during start. The exit call made then had no loop to end,
  // so entering exec now would wait for an unload that has already happened.
  if (!formExists(mainForm_)) return 0;
  return QCoreApplication::exec();
}

PictureHandle HeadlessKit::loadPicture(std::string_view) {
  // Counting starts at 1, so the result never equals kNoPicture, and loading one name twice gives
  // two handles.
  return nextPicture_++;  // a handle of its own, drawn nowhere
}

bool HeadlessKit::createForm(const FormSpec& wanted) {
  const std::string name = upperCaseName(wanted.name);
  if (forms_.count(name) != 0) return false;
  // The entry has to exist before designForm runs, or addControl would find no form and drop the
  // controls.
  forms_[name].handle = nextHandle_++;
  if (mainForm_.empty()) mainForm_ = name;
  if (client_ != nullptr) client_->designForm(name);
  return true;
}

void HeadlessKit::unloadForm(std::string_view formName) {
  const std::string name = upperCaseName(formName);
  if (forms_.erase(name) == 0) return;
  if (name == mainForm_) {
    // Timers are stopped but not destroyed: the unload may come from inside a tick, while the
    // QTimer concerned is still emitting its signal.
    for (auto& [id, timer] : timers_)
      timer->stop();
    QCoreApplication::exit(0);
  }
}

bool HeadlessKit::formExists(std::string_view formName) const {
  return forms_.count(upperCaseName(formName)) != 0;
}

WindowHandle HeadlessKit::windowHandle(std::string_view formName) const {
  const auto found = forms_.find(upperCaseName(formName));
  return found == forms_.end() ? 0 : found->second.handle;
}

HeadlessKit::Control* HeadlessKit::find(std::string_view formName, int controlId) {
  const auto form = forms_.find(upperCaseName(formName));
  if (form == forms_.end()) return nullptr;
  const auto control = form->second.controls.find(controlId);
  return control == form->second.controls.end() ? nullptr : &control->second;
}

const HeadlessKit::Control* HeadlessKit::find(std::string_view formName, int controlId) const {
  // Casting const away is sound because the other overload only looks up and inserts nothing.
  return const_cast<HeadlessKit*>(this)->find(formName, controlId);
}

void HeadlessKit::addControl(std::string_view formName, const ControlSpec& wanted) {
  const auto form = forms_.find(upperCaseName(formName));
  if (form == forms_.end()) return;
  // An id added again reuses its entry: the four values below are overwritten, while selection and
  // line count carry over.
  Control& control = form->second.controls[wanted.id];
  control.row = wanted;
  control.text = std::string(wanted.text);
  control.checked = wanted.checked;
  control.position = wanted.minimum;
}

bool HeadlessKit::controlExists(std::string_view formName, int controlId) const {
  return find(formName, controlId) != nullptr;
}

void HeadlessKit::setText(std::string_view formName, int controlId, std::string_view text) {
  if (Control* c = find(formName, controlId)) c->text = std::string(text);
}

std::string HeadlessKit::text(std::string_view formName, int controlId) const {
  const Control* c = find(formName, controlId);
  return c == nullptr ? std::string() : c->text;
}

void HeadlessKit::setSelection(std::string_view formName, int controlId, int index) {
  if (Control* c = find(formName, controlId)) c->selection = index;
}

int HeadlessKit::selection(std::string_view formName, int controlId) const {
  const Control* c = find(formName, controlId);
  return c == nullptr ? -1 : c->selection;
}

void HeadlessKit::setChecked(std::string_view formName, int controlId, bool checked) {
  if (Control* c = find(formName, controlId)) c->checked = checked;
}

bool HeadlessKit::checked(std::string_view formName, int controlId) const {
  const Control* c = find(formName, controlId);
  return c != nullptr && c->checked;
}

void HeadlessKit::setUpDownPosition(std::string_view formName, int controlId, int position) {
  if (Control* c = find(formName, controlId)) {
    // std::clamp needs its lower bound first, so the limits are sorted for a range given
    // backwards: with minimum 100 and maximum 0, position 150 is held to 100.
    c->position = std::clamp(position, std::min(c->row.minimum, c->row.maximum),
                             std::max(c->row.minimum, c->row.maximum));
  }
}

int HeadlessKit::upDownPosition(std::string_view formName, int controlId) const {
  const Control* c = find(formName, controlId);
  return c == nullptr ? 0 : c->position;
}

void HeadlessKit::addListLine(std::string_view formName, int controlId, std::string_view) {
  // Only the number of lines is kept, which is all listLineCount needs; the text is discarded.
  if (Control* c = find(formName, controlId)) ++c->lines;
}

void HeadlessKit::dropOldestListLines(std::string_view formName, int controlId, int count) {
  // Dropping more than there are leaves zero: 5 lines less 8 gives 0, not -3.
  if (Control* c = find(formName, controlId)) c->lines = std::max(0, c->lines - count);
}

int HeadlessKit::listLineCount(std::string_view formName, int controlId) const {
  const Control* c = find(formName, controlId);
  return c == nullptr ? 0 : c->lines;
}

BoxAnswer HeadlessKit::messageBox(std::string_view, std::string_view text, std::string_view title,
                                  BoxButtons buttons) {
  // The title is a view that need not end in a zero byte, so its length is passed along with it.
  std::fprintf(out_, "[%.*s] %s\n", static_cast<int>(title.size()), title.data(),
               boxLine(text).c_str());
  // Output to a pipe or file is buffered, so without the flush the message could appear long after
  // the event.
  std::fflush(out_);
  // Nobody to ask: a question is answered No, which never starts anything.
  return buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
}

void HeadlessKit::startTimer(int timerId, int periodMs) {
  std::unique_ptr<QTimer>& timer = timers_[timerId];
  // Made and connected only once for each id. A second start reuses the timer with the new period,
  // so one timeout never yields two ticks.
  if (timer == nullptr) {
    timer = std::make_unique<QTimer>();
    // Qt's default coarse timers may be off by about 5 percent of the period.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [this, timerId] {
      // The handle is looked up at each tick, not captured, so it is that of the current main
      // form, or 0 when there is none.
      if (client_ != nullptr) client_->timerTick(windowHandle(mainForm_), timerId);
    });
  }
  timer->start(periodMs);
}

void HeadlessKit::stopTimer(int timerId) {
  // Looked up with find, since indexing would insert a null timer that the loop in unloadForm
  // would then dereference.
  const auto found = timers_.find(timerId);
  if (found != timers_.end()) found->second->stop();
}

void HeadlessKit::trace(std::string_view line) {
  if (!traceToStderr_) return;
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace uhm
