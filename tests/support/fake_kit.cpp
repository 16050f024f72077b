#include "fake_kit.h"

#include <algorithm>
#include <stdexcept>

namespace uhm::test {
namespace {

// "%NAME" in the library's upper case. (Built by appending: GCC 12 at -O3 warns falsely about
// operator+ on a one-character literal.)
std::string libraryName(std::string_view name) {
  std::string result(1, '%');
  for (const char c : name.substr(1)) {
    result += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return result;
}

std::string upper(std::string_view name) {
  std::string result(name);
  std::transform(result.begin(), result.end(), result.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return result;
}

}  // namespace

int FakeKit::run(KitClient& kitClient) {
  client = &kitClient;
  client->start();
  return 0;
}

PictureHandle FakeKit::loadPicture(std::string_view name) {
  if (name.empty()) return kNoPicture;
  if (name.front() == '%' && !libraryAvailable) return kNoPicture;
  const PictureHandle handle = nextPicture_++;
  loadedPictures[handle] = name.front() == '%' ? libraryName(name) : std::string(name);
  return handle;
}

void FakeKit::freePicture(PictureHandle picture) {
  if (loadedPictures.erase(picture) != 0) ++picturesFreed;
}

std::string FakeKit::nameOf(PictureHandle picture) const {
  const auto found = loadedPictures.find(picture);
  return found == loadedPictures.end() ? std::string() : found->second;
}

void FakeKit::defineFont(int number, std::string_view face, int points, FontStyle style) {
  fonts.push_back({number, std::string(face), points, style});
}

bool FakeKit::createForm(const FormSpec& wanted) {
  const std::string name = upper(wanted.name);
  if (forms.count(name) != 0) return false;
  FakeForm& form = forms[name];
  form.name = name;
  form.caption = wanted.caption;
  form.parent = upper(wanted.parent);
  form.background = wanted.background;
  form.width = wanted.width;
  form.height = wanted.height;
  windows_[name] = nextWindow_++;
  if (client != nullptr) client->designForm(name);
  return true;
}

void FakeKit::unloadForm(std::string_view formName) {
  const std::string name = upper(formName);
  if (forms.count(name) == 0) return;
  // Children first, and theirs before them, as the real kit does.
  std::vector<std::string> children;
  for (const auto& [childName, child] : forms) {
    if (upper(child.parent) == name) children.push_back(childName);
  }
  for (const std::string& child : children)
    unloadForm(child);
  forms.erase(name);
  unloadedForms.push_back(name);
  if (journal != nullptr) journal->push_back("unload " + name);
  windows_.erase(name);
}

bool FakeKit::formExists(std::string_view formName) const {
  return forms.count(upper(formName)) != 0;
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

void FakeKit::addControl(std::string_view formName, const ControlSpec& wanted) {
  FakeForm* f = form(formName);
  if (f == nullptr) return;
  FakeControl& c = f->controls[wanted.id];
  c.wanted = wanted;
  c.foreground = wanted.foreground;
  c.background = wanted.background;
  if (wanted.kind == ControlKind::ListBox) {
    if (!wanted.text.empty()) c.lines.emplace_back(wanted.text);
  } else if (wanted.kind == ControlKind::Picture) {
    if (!wanted.text.empty() && (wanted.text.front() != '%' || libraryAvailable)) {
      c.pictureName =
          wanted.text.front() == '%' ? libraryName(wanted.text) : std::string(wanted.text);
    }
  } else {
    c.text = wanted.text;
  }
  f->creationOrder.push_back(wanted.id);
}

bool FakeKit::controlExists(std::string_view formName, int controlId) const {
  const auto found = forms.find(upper(formName));
  return found != forms.end() && found->second.controls.count(controlId) != 0;
}

void FakeKit::setText(std::string_view formName, int controlId, std::string_view value) {
  if (FakeControl* c = control(formName, controlId)) c->text = value;
}

std::string FakeKit::text(std::string_view formName, int controlId) const {
  const auto found = forms.find(upper(formName));
  if (found == forms.end()) return {};
  const auto c = found->second.controls.find(controlId);
  return c == found->second.controls.end() ? std::string() : c->second.text;
}

void FakeKit::setColours(std::string_view formName, int controlId, int foreground, int background) {
  if (FakeControl* c = control(formName, controlId)) {
    c->foreground = foreground;
    c->background = background;
  }
}

void FakeKit::setEnabled(std::string_view formName, int controlId, bool enabled) {
  if (FakeControl* c = control(formName, controlId)) c->enabled = enabled;
}

void FakeKit::setPicture(std::string_view formName, int controlId, PictureHandle picture) {
  if (FakeControl* c = control(formName, controlId)) c->pictureName = nameOf(picture);
}

void FakeKit::setSelection(std::string_view formName, int controlId, int index) {
  if (FakeControl* c = control(formName, controlId)) c->selection = index;
}

int FakeKit::selection(std::string_view formName, int controlId) const {
  const auto found = forms.find(upper(formName));
  if (found == forms.end()) return -1;
  const auto c = found->second.controls.find(controlId);
  return c == found->second.controls.end() ? -1 : c->second.selection;
}

void FakeKit::addListLine(std::string_view formName, int controlId, std::string_view line) {
  if (FakeControl* c = control(formName, controlId)) c->lines.emplace_back(line);
}

int FakeKit::listLineCount(std::string_view formName, int controlId) const {
  const auto found = forms.find(upper(formName));
  if (found == forms.end()) return 0;
  const auto c = found->second.controls.find(controlId);
  return c == found->second.controls.end() ? 0 : static_cast<int>(c->second.lines.size());
}

void FakeKit::scrollListToEnd(std::string_view formName, int controlId) {
  if (FakeControl* c = control(formName, controlId)) {
    c->scrolledToLine = static_cast<int>(c->lines.size()) - 1;
  }
}

void FakeKit::drawPicture(std::string_view formName, int canvasId, PictureHandle picture, int x,
                          int y, int width, int height) {
  const std::string name = nameOf(picture);
  if (name.empty()) return;  // an empty picture draws nothing
  draws.push_back({upper(formName), canvasId, name, x, y, width, height, -1});
}

void FakeKit::drawLine(std::string_view formName, int canvasId, int x1, int y1, int x2, int y2,
                       int colour) {
  draws.push_back({upper(formName), canvasId, "line", x1, y1, x2 - x1, y2 - y1, colour});
}

void FakeKit::refreshCanvas(std::string_view formName, int canvasId) {
  refreshes.emplace_back(upper(formName), canvasId);
}

BoxAnswer FakeKit::messageBox(std::string_view formName, std::string_view text,
                              std::string_view title, BoxButtons buttons) {
  boxes.push_back({upper(formName), std::string(text), std::string(title), buttons});
  if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
  if (boxAnswers.empty()) return BoxAnswer::No;
  const BoxAnswer answer = boxAnswers.front();
  boxAnswers.pop_front();
  return answer;
}

void FakeKit::stopTimer(int timerId) {
  timers.erase(timerId);
  if (journal != nullptr) journal->push_back("stop timer " + std::to_string(timerId));
}

void FakeKit::click(std::string_view formName, int controlId) {
  if (client != nullptr) client->formEvent(upper(formName), controlId, EventKind::Click, 0);
}

void FakeKit::press(std::string_view formName, int controlId) {
  if (client != nullptr) client->formEvent(upper(formName), controlId, EventKind::Press, 0);
}

int FakeKit::tick(int timerId) {
  if (client == nullptr) throw std::logic_error("FakeKit::tick before run");
  return client->timerTick(windowHandle("UHMNAVMAIN"), timerId);
}

FakeForm* FakeKit::form(std::string_view formName) {
  const auto found = forms.find(upper(formName));
  return found == forms.end() ? nullptr : &found->second;
}

FakeControl* FakeKit::control(std::string_view formName, int controlId) {
  FakeForm* f = form(formName);
  if (f == nullptr) return nullptr;
  const auto found = f->controls.find(controlId);
  return found == f->controls.end() ? nullptr : &found->second;
}

const std::vector<std::string>& FakeKit::lines(std::string_view formName, int controlId) {
  static const std::vector<std::string> kNone;
  const FakeControl* c = control(formName, controlId);
  return c == nullptr ? kNone : c->lines;
}

}  // namespace uhm::test
