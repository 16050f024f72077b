#include "platform/qt_kit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBitmap>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QResource>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "platform/display_palette.h"
#include "platform/file_dialog_filters.h"
#include "platform/palette.h"
#include "platform/qt_chart.h"
#include "platform/qt_colours.h"
#include "platform/qt_controls.h"
#include "platform/qt_palette_dialogs.h"
#include "platform/qt_picture_store.h"
#include "platform/work_timing.h"

namespace uhm {
namespace {

// The classic style, which draws in the palette's colours alone, but for two things. Its focus
// frame it dots in the opposite of the ground, white on a night form's black: here it is dotted
// in the text's colour. A disabled picture (the panel's behind System Setup) it turns grey:
// here it is the picture at half its brightness, in the palette's hue.
class PaletteOnlyStyle final : public QProxyStyle {
 public:
  PaletteOnlyStyle() : QProxyStyle(QStyleFactory::create("Windows")) {}
  QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                              const QStyleOption* option) const override {
    if (mode != QIcon::Disabled) return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    QImage dimmed = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < dimmed.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(dimmed.scanLine(y));
      for (int x = 0; x < dimmed.width(); ++x) {
        const QRgb p = row[x];
        row[x] = qRgba(qRed(p) / 2, qGreen(p) / 2, qBlue(p) / 2, qAlpha(p));
      }
    }
    QPixmap result = QPixmap::fromImage(dimmed);
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    return result;
  }
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_FrameFocusRect) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    painter->save();
    painter->setPen(QPen(option->palette.color(QPalette::WindowText), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }
};

// Function keys of the whole program: seen by the application before any window, so they work
// in every window, a disabled one included, and in the dialogs over them.
class ProgramKeys final : public QObject {
 public:
  using Pressed = std::function<void(const std::string& form, int controlId)>;
  explicit ProgramKeys(Pressed pressed) : pressed_(std::move(pressed)) {}
  void add(int functionKey, std::string form, int controlId) {
    keys_[Qt::Key_F1 + functionKey - 1] = {std::move(form), controlId};
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto found = keys_.find(key->key());
    if (key->modifiers() != Qt::NoModifier || found == keys_.end()) return false;
    if (!key->isAutoRepeat()) pressed_(found->second.first, found->second.second);
    return true;  // taken: not passed on up the windows
  }

 private:
  Pressed pressed_;
  std::map<int, std::pair<std::string, int>> keys_;  // Qt key -> form, control
};

// The application's palette (message boxes, dialogs, the style's own parts) in a display
// palette's colours, from the style's own day palette.
QPalette mappedPalette(const QPalette& day, DisplayPalette palette) {
  QPalette mapped = day;
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto g = static_cast<QPalette::ColorGroup>(group);
      const auto r = static_cast<QPalette::ColorRole>(role);
      if (r == QPalette::NoRole) continue;
      const QColor colour = day.color(g, r);
      mapped.setColor(g, r,
                      QColor::fromRgba(mapWidgetColour(palette, colour.rgba() & 0xFFFFFFu) |
                                       (colour.rgba() & 0xFF000000u)));
    }
  }
  return mapped;
}

bool framed(const QWidget& window) {
  return !window.windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The window manager's frame around a window, as far as it is known yet.
std::optional<QMargins> knownFrame(const QWidget& window) {
  if (!framed(window)) return QMargins();
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  if (frame == client) return std::nullopt;  // not decorated yet
  return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                  frame.right() - client.right(), frame.bottom() - client.bottom());
}

// The frame a form about to be shown will get: nothing for a shaped form; else as its parent's
// when that one is framed (one window manager decorates them alike); else a caption's worth.
QMargins expectedFrame(const QWidget& window, const QWidget& owner) {
  if (!framed(window)) return {};
  if (const auto own = knownFrame(window)) return *own;
  if (framed(owner)) {
    if (const auto parents = knownFrame(owner)) return *parents;
  }
  const QStyle* style = window.style();
  const int side = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
  return {side, style->pixelMetric(QStyle::PM_TitleBarHeight) + side, side, side};
}

// Where a child form opens (the top-left of its frame, which is what moving a window sets):
// centred over the form it belongs to, then moved, frame and caption included, to lie within
// the available area of that form's screen (as much of it as fits, the caption first, so it
// can always be dragged).
QPoint childFormPlace(const QWidget& owner, const QWidget& window, QSize size) {
  const QMargins frame = expectedFrame(window, owner);
  const QPoint centredClient =
      owner.frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
  const QRect outer = QRect(centredClient, size).marginsAdded(frame);
  const QScreen* screen = owner.screen();
  if (screen == nullptr) return outer.topLeft();
  const QRect area = screen->availableGeometry();
  const int left = std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width()));
  const int top = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()));
  return {left, top};
}

// A pen one unit wide that covers the same units at every scale. At one pixel a unit a line
// through a point covers that point's pixel; at more, the pen is centred on the middle of the
// unit, not on its corner, or it would stand half a unit up and to the left.
void setUnitPen(QPainter& painter, const QImage& canvas, const QColor& colour) {
  painter.setPen(QPen(colour, 1));
  if (canvas.devicePixelRatio() > 1.0) painter.translate(0.5, 0.5);
}

// The outline of a shaped background, a unit at a time: key-colour pixels fall outside it. A
// picture drawn at a finer scale keeps its outline unit by unit, so one pixel of each unit
// tells.
QBitmap outlineOf(const QImage& background) {
  QImage units = background;
  if (background.devicePixelRatio() > 1.0) {
    units = background.scaled(background.deviceIndependentSize().toSize(), Qt::IgnoreAspectRatio,
                              Qt::FastTransformation);
    units.setDevicePixelRatio(1.0);
  }
  return QPixmap::fromImage(units).createMaskFromColor(QColor::fromRgb(kShapeKeyColour),
                                                       Qt::MaskInColor);
}

// A form window: paints its background picture, is dragged by its body when shaped, and
// reports a close request to the program instead of closing by itself.
class FormWindow final : public QWidget {
 public:
  FormWindow(QWidget* parent, WorkTiming& timing, std::function<void()> onCloseRequest)
      : QWidget(parent, parent != nullptr ? Qt::Window : Qt::WindowFlags()),
        timing_(timing),
        onCloseRequest_(std::move(onCloseRequest)) {}

  void setBackground(const QImage& image, bool draggable) {
    // Kept in the format the window is painted in: a stored picture (a byte a pixel) would
    // otherwise be converted whole for every repaint of any part of the window.
    background_ = image.convertToFormat(
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    draggable_ = draggable;
    update();
  }

 protected:
  bool event(QEvent* event) override {
    // A window's repaint (of everything marked for update since the last) comes as one request.
    if (event->type() != QEvent::UpdateRequest) return QWidget::event(event);
    const TimedWork timed(timing_, "repaint");
    return QWidget::event(event);
  }

  void paintEvent(QPaintEvent* event) override {
    if (background_.isNull()) return;
    QPainter painter(this);
    const QRect area = event->rect();
    const qreal pixelsPerUnit = background_.devicePixelRatio();
    painter.drawImage(area, background_,
                      QRectF(area.x() * pixelsPerUnit, area.y() * pixelsPerUnit,
                             area.width() * pixelsPerUnit, area.height() * pixelsPerUnit));
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (draggable_ && event->button() == Qt::LeftButton) {
      dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
      dragging_ = true;
    }
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
      move(event->globalPosition().toPoint() - dragOffset_);
    }
  }

  void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (onCloseRequest_) onCloseRequest_();
  }

 private:
  WorkTiming& timing_;
  std::function<void()> onCloseRequest_;
  QImage background_;
  bool draggable_ = false;
  bool dragging_ = false;
  QPoint dragOffset_;
};

}  // namespace

struct QtKit::Control {
  ControlSpec row;  // as created; its texts point into the program's constant tables
  QWidget* widget;
  PictureHandle shown = kNoPicture;  // a picture control's picture, set again only on change
  std::string shownName;             // and its name: the program may free the handle while it shows
  // The colours the program gave it, to give again in another display palette.
  int foreground = kDefaultColour;
  int background = kDefaultColour;
};

struct QtKit::Form {
  std::string name;    // upper case
  std::string parent;  // upper case, empty for a top-level form
  // Qt deletes a child form's window with its parent's, so every window is watched, never owned.
  QPointer<FormWindow> window;
  std::map<int, Control> controls;
  bool enabled = true;  // as the program set it; a disabled parent window does not change it
  int shownLayer = 1;   // controls of layer 0 and of this layer are shown
  std::map<int, QButtonGroup*> optionGroups;  // owned by the window
  std::string background;                     // the picture it is shaped to; empty for a plain form
  bool plainBody = true;  // a form without a background picture: the light grey body
  std::string iconName;   // its window icon's picture, shown again in a new palette
};

struct QtKit::State {
  bool traceToStderr = false;
  KitClient* client = nullptr;
  std::map<std::string, std::unique_ptr<Form>, NameLess> forms;  // keys upper case
  QtPictureStore pictures;
  WorkTiming timing = WorkTiming::fromEnvironment();
  std::map<int, QFont> fonts;
  std::map<int, QTimer*> timers;
  std::string libraryPath;
  std::string mainForm;  // the first form created; unloading it ends the message loop
  std::vector<QPointer<FormWindow>> retired;  // unloaded windows awaiting their deferred delete
  DisplayPalette palette = DisplayPalette::Day;
  std::optional<QPalette> dayApplicationPalette;  // the style's, before any other palette
  QString dayStyle;                               // the style the program started with
  std::unique_ptr<ProgramKeys> programKeys;       // the filter of the program's function keys
};

QtKit::QtKit(bool traceToStderr) : d_(std::make_unique<State>()) {
  d_->traceToStderr = traceToStderr;
  // The faces the program asks for, by their metric-compatible free equivalents.
  QFont::insertSubstitutions("Arial", {"Liberation Sans", "Arimo", "DejaVu Sans"});
  QFont::insertSubstitutions("Courier New", {"Liberation Mono", "Cousine", "DejaVu Sans Mono"});
  QFont::insertSubstitutions("Times New Roman", {"Liberation Serif", "Tinos", "DejaVu Serif"});
  QFont::insertSubstitutions("Modern", {"DejaVu Sans", "Liberation Sans"});
  // The kit's stock fonts: 4 the ordinary control font, 2 a small one.
  QFont stock("Arial");
  stock.setPixelSize(10);
  d_->fonts[4] = stock;
  stock.setPixelSize(9);
  d_->fonts[2] = stock;
}

QtKit::~QtKit() {
  d_->programKeys.reset();  // a deleted filter takes itself off the application
  // The application outlives the kit: it gets back the look it had.
  if (d_->dayApplicationPalette) {
    QApplication::setStyle(d_->dayStyle);
    QApplication::setPalette(*d_->dayApplicationPalette);
  }
  for (auto& [id, timer] : d_->timers)
    delete timer;
  // Top-level windows only: each takes its child forms' windows along.
  const auto deleteTopLevel = [](const QPointer<FormWindow>& window) {
    if (!window.isNull() && window->parentWidget() == nullptr) delete window.data();
  };
  for (auto& [name, form] : d_->forms)
    deleteTopLevel(form->window);
  for (const QPointer<FormWindow>& window : d_->retired)
    deleteTopLevel(window);
  for (const QPointer<FormWindow>& window : d_->retired)
    delete window.data();  // children of windows that are still alive; null once gone
}

int QtKit::run(KitClient& client) {
  d_->client = &client;
  client.start();
  if (d_->mainForm.empty()) return 1;  // the program never got its window
  // A shutdown during the start (a signal answered inside a start-up message box) has
  // already ended the program.
  if (!formExists(d_->mainForm)) return 0;
  const int code = QApplication::exec();
  d_->timing.report();
  return code;
}

// ---------------------------------------------------------------- pictures

void QtKit::openPictureLibrary(const std::string& path) {
  if (QResource::registerResource(QString::fromStdString(path))) d_->libraryPath = path;
  // A high-density screen is shown the library drawn at two pixels a unit, kept beside it; the
  // forms, their controls and their outlines stay in units.
  if (qApp->devicePixelRatio() <= 1.5) return;
  const std::string sharper = path + "@2x";
  if (QResource::registerResource(QString::fromStdString(sharper))) {
    d_->pictures.setScale(2);
  } else {
    trace("No picture library " + sharper + ": the pictures are shown enlarged");
  }
}

PictureHandle QtKit::loadPicture(std::string_view name) {
  return d_->pictures.load(name);
}

void QtKit::freePicture(PictureHandle picture) {
  d_->pictures.free(picture);
}

const QImage* QtKit::picture(PictureHandle handle) const {
  return d_->pictures.image(handle);
}

// ---------------------------------------------------------------- fonts

void QtKit::defineFont(int number, std::string_view face, int points, FontStyle style) {
  QFont f(kitText(face));
  f.setPointSize(points);
  if (style == FontStyle::Fixed) {
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
  }
  if (style == FontStyle::BoldVariable) f.setBold(true);
  d_->fonts[number] = f;
}

QFont QtKit::font(int number) const {
  const auto found = d_->fonts.find(number);
  return found == d_->fonts.end() ? d_->fonts.at(4) : found->second;
}

// ---------------------------------------------------------------- forms

void QtKit::paintFormBody(Form& form, bool shape) {
  FormWindow* window = form.window.data();
  // A shaped form takes the outline of its background: key-colour pixels fall outside it. The
  // key colour is the same in every display palette, and so is the outline.
  const PictureHandle backgroundHandle =
      form.background.empty() ? kNoPicture : loadPicture(form.background);
  if (const QImage* background = picture(backgroundHandle)) {
    window->setBackground(*background, true);
    if (shape) {
      window->setWindowFlag(Qt::FramelessWindowHint);
      window->setMask(outlineOf(*background));
    }
  } else {
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, widgetColour(d_->palette, form.plainBody ? 7 : 18));
    // Greyed-out captions in dark grey: the style's own grey vanishes on the light grey body.
    for (const auto role : {QPalette::WindowText, QPalette::Text}) {
      palette.setColor(QPalette::Disabled, role, widgetColour(d_->palette, 8));
    }
    window->setPalette(palette);
  }
  freePicture(backgroundHandle);
}

void QtKit::setDisplayPalette(DisplayPalette palette) {
  if (palette == d_->palette) return;
  if (!d_->dayApplicationPalette) d_->dayApplicationPalette = QApplication::palette();
  d_->palette = palette;
  d_->pictures.setPalette(palette);  // every handle's picture read again in the new colours
  // The day style lights its buttons with white of its own; the classic one draws them in the
  // palette's colours alone, which the night palette keeps red.
  if (d_->dayStyle.isEmpty()) d_->dayStyle = QApplication::style()->name();
  if (palette == DisplayPalette::Day) {
    QApplication::setStyle(d_->dayStyle);
  } else {
    QApplication::setStyle(new PaletteOnlyStyle);  // the application owns it
  }
  QApplication::setPalette(mappedPalette(*d_->dayApplicationPalette, palette));
  for (auto& [name, form] : d_->forms) {
    if (form->window.isNull()) continue;
    paintFormBody(*form, false);
    if (!form->iconName.empty()) {
      const PictureHandle icon = loadPicture(form->iconName);
      if (const QImage* image = picture(icon)) {
        form->window->setWindowIcon(QIcon(QPixmap::fromImage(*image)));
      }
      freePicture(icon);
    }
    for (auto& [id, control] : form->controls) {
      applyColours(control);
      if (auto* chart = dynamic_cast<ChartWidget*>(control.widget))
        chart->setDisplayPalette(palette);
      auto* label = qobject_cast<QLabel*>(control.widget);
      if (control.shownName.empty() || label == nullptr) continue;
      const PictureHandle again = loadPicture(control.shownName);
      if (const QPixmap* pixmap = d_->pictures.pixmap(again)) label->setPixmap(*pixmap);
      freePicture(again);
    }
    form->window->update();
  }
}

QtKit::Form* QtKit::findForm(std::string_view formName) const {
  const auto found = d_->forms.find(formName);
  return found == d_->forms.end() ? nullptr : found->second.get();
}

QtKit::Control* QtKit::findControl(std::string_view formName, int controlId) const {
  Form* form = findForm(formName);
  if (form == nullptr) return nullptr;
  const auto found = form->controls.find(controlId);
  return found == form->controls.end() ? nullptr : &found->second;
}

bool QtKit::createForm(const FormSpec& wanted) {
  const std::string name = upperCaseName(wanted.name);
  if (d_->forms.count(name) != 0) return false;
  Form* parent = wanted.parent.empty() ? nullptr : findForm(wanted.parent);

  auto form = std::make_unique<Form>();
  form->name = name;
  form->parent = parent != nullptr ? parent->name : std::string();
  form->window =
      new FormWindow(parent != nullptr ? parent->window.data() : nullptr, d_->timing, [this, name] {
        if (d_->client != nullptr) d_->client->formEvent(name, 0, EventKind::Close, 0);
      });
  FormWindow* window = form->window.data();
  window->setWindowTitle(kitText(wanted.caption));
  window->setFixedSize(wanted.width, wanted.height);
  window->setFont(font(4));

  form->background = wanted.background;
  form->plainBody = wanted.background.empty();
  paintFormBody(*form, true);

  if (d_->mainForm.empty()) d_->mainForm = name;
  d_->forms.emplace(name, std::move(form));
  if (d_->client != nullptr) d_->client->designForm(name);
  if (Form* created = findForm(name)) {
    // A child form opens centred over the form it belongs to, on the screen.
    const QWidget* owner = created->window->parentWidget();
    if (owner != nullptr) {
      created->window->move(
          childFormPlace(*owner, *created->window, QSize(wanted.width, wanted.height)));
    }
    created->window->show();
  }
  return true;
}

void QtKit::unloadForm(std::string_view formName) {
  const std::string name = upperCaseName(formName);
  if (d_->forms.count(name) == 0) return;
  // Children first, and theirs before them: no form outlives the form it sits on.
  std::vector<std::string> children;
  for (const auto& [childName, child] : d_->forms) {
    if (child->parent == name) children.push_back(childName);
  }
  for (const std::string& child : children)
    unloadForm(child);

  const auto found = d_->forms.find(name);
  if (found == d_->forms.end()) return;  // a child's unload took it already
  const std::unique_ptr<Form> form = std::move(found->second);
  d_->forms.erase(found);
  if (!form->window.isNull()) {
    form->window->hide();
    // The event that asked for the unload may still be running inside this window, so the
    // widget goes later; whatever the event loop has not deleted by then goes with the kit.
    form->window->deleteLater();
    std::erase_if(d_->retired, [](const QPointer<FormWindow>& gone) { return gone.isNull(); });
    d_->retired.emplace_back(form->window);
  }
  if (form->name == d_->mainForm) {
    for (auto& [id, timer] : d_->timers)
      timer->stop();
    QCoreApplication::exit(0);
  }
}

bool QtKit::formExists(std::string_view formName) const {
  return findForm(formName) != nullptr;
}

void QtKit::placeForm(std::string_view formName, int left, int top) {
  Form* form = findForm(formName);
  if (form == nullptr) return;
  QWidget* window = form->window;
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window->frameGeometry().size();
  const int x = std::clamp(area.left() + left, area.left(),
                           std::max(area.left(), area.right() + 1 - size.width()));
  const int y = std::clamp(area.top() + top, area.top(),
                           std::max(area.top(), area.bottom() + 1 - size.height()));
  window->move(x, y);
}

WindowHandle QtKit::windowHandle(std::string_view formName) const {
  const Form* form = findForm(formName);
  return form == nullptr ? 0 : reinterpret_cast<WindowHandle>(form->window.data());
}

QWidget* QtKit::formWidget(std::string_view formName) const {
  const Form* form = findForm(formName);
  return form == nullptr ? nullptr : form->window;
}

void QtKit::setFormEnabled(std::string_view formName, bool enabled) {
  Form* form = findForm(formName);
  if (form == nullptr) return;
  form->enabled = enabled;
  form->window->setEnabled(enabled);
  // Qt disables a window's child windows with it; a form disabled while another form works
  // over it (the main window under System Setup) leaves the forms already open usable.
  restoreChildForms(form->name);
}

void QtKit::restoreChildForms(const std::string& parentName) {
  for (const auto& [name, child] : d_->forms) {
    if (child->parent != parentName || child->window.isNull()) continue;
    child->window->setEnabled(child->enabled);
    restoreChildForms(name);
  }
}

void QtKit::setFormIcon(std::string_view formName, PictureHandle handle) {
  Form* form = findForm(formName);
  const QImage* image = picture(handle);
  if (form != nullptr && image != nullptr) {
    form->window->setWindowIcon(QIcon(QPixmap::fromImage(*image)));
    form->iconName = d_->pictures.nameOf(handle);
  }
}

// ---------------------------------------------------------------- controls

void QtKit::addControl(std::string_view formName, const ControlSpec& wanted) {
  Form* form = findForm(formName);
  if (form == nullptr || wanted.id == 0) return;
  QWidget* parent = form->window;
  const std::string name = form->name;
  const int id = wanted.id;
  const ReportEvent report = [this, name, id](EventKind event, int value) {
    if (d_->client != nullptr) d_->client->formEvent(name, id, event, value);
  };
  QButtonGroup* group = nullptr;
  if (wanted.kind == ControlKind::OptionButton) {
    QButtonGroup*& known = form->optionGroups[wanted.group];
    if (known == nullptr) known = new QButtonGroup(parent);
    group = known;
  }
  QWidget* widget = createControlWidget(parent, wanted, report, group);
  if (widget == nullptr) return;
  // A canvas holds as many pixels a unit as the pictures drawn on it.
  if (auto* canvas = dynamic_cast<CanvasWidget*>(widget)) canvas->setScale(d_->pictures.scale());
  widget->setFont(font(wanted.font));
  // A drop-down's height in the table includes its opened list; closed it is one line high.
  const int height = wanted.kind == ControlKind::DropDown
                         ? std::min(wanted.height, widget->sizeHint().height())
                         : wanted.height;
  // Controls never change size: a fixed size also spares a layout request to the window each
  // time a label's text changes.
  widget->setFixedSize(wanted.width, height);
  widget->move(wanted.left, wanted.top);
  Control added{wanted, widget, kNoPicture, {}, kDefaultColour, kDefaultColour};
  form->controls[wanted.id] = std::move(added);
  if (wanted.foreground != kDefaultColour || wanted.background != kDefaultColour) {
    setColours(formName, wanted.id, wanted.foreground, wanted.background);
  }
  if (wanted.kind == ControlKind::Picture && !wanted.text.empty()) {
    const PictureHandle handle = loadPicture(wanted.text);
    setPicture(formName, wanted.id, handle);
    freePicture(handle);
  }
  if (wanted.kind == ControlKind::TabStrip) {
    // The pages sit behind the controls drawn on them; turning a page shows its layer.
    widget->lower();
    auto* tabs = static_cast<QTabWidget*>(widget);
    QObject::connect(tabs, &QTabWidget::currentChanged, widget,
                     [this, name](int page) { showLayer(name, page + 1); });
  }
  if (wanted.kind == ControlKind::Frame) widget->lower();
  widget->setVisible(wanted.layer == 0 || wanted.layer == form->shownLayer);
}

void QtKit::showLayer(std::string_view formName, int layer) {
  Form* form = findForm(formName);
  if (form == nullptr) return;
  form->shownLayer = layer;
  for (auto& [id, control] : form->controls) {
    if (control.row.layer != 0) control.widget->setVisible(control.row.layer == layer);
  }
}

QWidget* QtKit::controlWidget(std::string_view formName, int controlId) const {
  const Control* control = findControl(formName, controlId);
  return control == nullptr ? nullptr : control->widget;
}

bool QtKit::controlExists(std::string_view formName, int controlId) const {
  return findControl(formName, controlId) != nullptr;
}

void QtKit::setText(std::string_view formName, int controlId, std::string_view text) {
  Control* control = findControl(formName, controlId);
  if (control == nullptr) return;
  QWidget* widget = control->widget;
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(withLineBreaks(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(withLineBreaks(text));
  } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
    frame->setTitle(kitText(text));
  } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    line->setText(kitText(text));
  }
}

std::string QtKit::text(std::string_view formName, int controlId) const {
  const Control* control = findControl(formName, controlId);
  if (control == nullptr) return {};
  QWidget* widget = control->widget;
  QString value;
  if (auto* label = qobject_cast<QLabel*>(widget)) value = label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) value = button->text();
  if (auto* frame = qobject_cast<QGroupBox*>(widget)) value = frame->title();
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->text().toStdString();
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    if (list->currentItem() != nullptr) value = list->currentItem()->text();
  }
  if (auto* list = qobject_cast<QComboBox*>(widget)) value = list->currentText();
  return value.replace('\n', '|').toStdString();
}

void QtKit::setColours(std::string_view formName, int controlId, int foreground, int background) {
  Control* control = findControl(formName, controlId);
  if (control == nullptr) return;
  if (foreground != kDefaultColour) control->foreground = foreground;
  if (background != kDefaultColour) control->background = background;
  applyColours(*control);
}

void QtKit::applyColours(Control& control) {
  if (control.foreground == kDefaultColour && control.background == kDefaultColour) return;
  QWidget* widget = control.widget;
  QPalette palette = widget->palette();
  // At night a control is red on black: dark text on a light ground turns over, as the plain
  // forms do; light text on a dark ground (the panel's readouts and labels) is red as it is.
  const auto brightness = [](int colour) {
    const QRgb rgb = paletteRgb(colour);
    return 299 * qRed(rgb) + 587 * qGreen(rgb) + 114 * qBlue(rgb);
  };
  constexpr int kMiddle = 1000 * 128;
  const bool turnOver = control.background != kDefaultColour
                            ? control.foreground == kDefaultColour
                                  ? brightness(control.background) > kMiddle
                                  : brightness(control.background) > brightness(control.foreground)
                            : brightness(control.foreground) < kMiddle;
  const auto colourOf = [&](int colour) {
    return turnOver ? widgetColour(d_->palette, colour) : paletteColour(d_->palette, colour);
  };
  if (control.foreground != kDefaultColour) {
    const QColor foreground = colourOf(control.foreground);
    palette.setColor(QPalette::WindowText, foreground);
    palette.setColor(QPalette::Text, foreground);
    palette.setColor(QPalette::ButtonText, foreground);
  }
  if (control.background != kDefaultColour) {
    const QColor background = colourOf(control.background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    widget->setAutoFillBackground(true);
  }
  widget->setPalette(palette);
}

void QtKit::setEnabled(std::string_view formName, int controlId, bool enabled) {
  if (Control* control = findControl(formName, controlId)) control->widget->setEnabled(enabled);
}

void QtKit::setPicture(std::string_view formName, int controlId, PictureHandle handle) {
  Control* control = findControl(formName, controlId);
  if (control == nullptr) return;
  auto* label = qobject_cast<QLabel*>(control->widget);
  if (label == nullptr || control->shown == handle) return;
  control->shown = handle;
  control->shownName = d_->pictures.nameOf(handle);
  const QPixmap* pixmap = d_->pictures.pixmap(handle);
  label->setPixmap(pixmap != nullptr ? *pixmap : QPixmap());
}

void QtKit::setSelection(std::string_view formName, int controlId, int index) {
  Control* control = findControl(formName, controlId);
  if (control == nullptr) return;
  if (auto* list = qobject_cast<QComboBox*>(control->widget)) {
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index);
  } else if (auto* box = qobject_cast<QListWidget*>(control->widget)) {
    const QSignalBlocker quiet(box);
    box->setCurrentRow(index);
  } else if (auto* report = qobject_cast<QTreeWidget*>(control->widget)) {
    const QSignalBlocker quiet(report);
    report->setCurrentItem(report->topLevelItem(index));
  }
}

int QtKit::selection(std::string_view formName, int controlId) const {
  const Control* control = findControl(formName, controlId);
  if (control == nullptr) return -1;
  if (auto* list = qobject_cast<QComboBox*>(control->widget)) return list->currentIndex();
  if (auto* box = qobject_cast<QListWidget*>(control->widget)) return box->currentRow();
  if (auto* report = qobject_cast<QTreeWidget*>(control->widget)) {
    return report->currentItem() == nullptr ? -1
                                            : report->indexOfTopLevelItem(report->currentItem());
  }
  return -1;
}

void QtKit::setChecked(std::string_view formName, int controlId, bool checked) {
  Control* control = findControl(formName, controlId);
  if (control == nullptr) return;
  auto* button = qobject_cast<QAbstractButton*>(control->widget);
  if (button == nullptr) return;
  button->setChecked(checked);  // an exclusive group clears the others itself
}

bool QtKit::checked(std::string_view formName, int controlId) const {
  const Control* control = findControl(formName, controlId);
  const auto* button =
      control == nullptr ? nullptr : qobject_cast<const QAbstractButton*>(control->widget);
  return button != nullptr && button->isChecked();
}

void QtKit::setUpDownPosition(std::string_view formName, int controlId, int position) {
  Control* control = findControl(formName, controlId);
  if (control == nullptr) return;
  if (auto* spin = qobject_cast<QSpinBox*>(control->widget)) {
    const QSignalBlocker quiet(spin);
    spin->setValue(position);
  }
}

int QtKit::upDownPosition(std::string_view formName, int controlId) const {
  const Control* control = findControl(formName, controlId);
  const auto* spin = control == nullptr ? nullptr : qobject_cast<const QSpinBox*>(control->widget);
  return spin == nullptr ? 0 : spin->value();
}

void QtKit::setItems(std::string_view formName, int controlId, std::string_view items) {
  Control* control = findControl(formName, controlId);
  if (control == nullptr) return;
  if (auto* list = qobject_cast<QComboBox*>(control->widget)) {
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(kitItems(items));
    list->setCurrentIndex(-1);
    // The list that drops down shows whole items, however narrow the box on the form.
    list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) +
                                  2 * list->view()->frameWidth() +
                                  list->view()->verticalScrollBar()->sizeHint().width());
  }
}

void QtKit::showPage(std::string_view formName, int controlId, int page) {
  Control* control = findControl(formName, controlId);
  if (control == nullptr) return;
  if (auto* tabs = qobject_cast<QTabWidget*>(control->widget)) {
    {
      const QSignalBlocker quiet(tabs);
      tabs->setCurrentIndex(page);
    }
    showLayer(formName, tabs->currentIndex() + 1);
  }
}

void QtKit::addReportRow(std::string_view formName, int controlId, std::string_view cells) {
  Control* control = findControl(formName, controlId);
  if (control == nullptr) return;
  auto* list = qobject_cast<QTreeWidget*>(control->widget);
  if (list == nullptr) return;
  auto* row = new QTreeWidgetItem(kitItems(cells));
  const QVariantList aligns = list->property("uhmColumnAlignments").toList();
  for (int i = 0; i < aligns.size() && i < row->columnCount(); ++i) {
    row->setTextAlignment(i, Qt::Alignment(aligns[i].toInt()) | Qt::AlignVCenter);
  }
  if (control->row.newestFirst) {
    list->insertTopLevelItem(0, row);
  } else {
    list->addTopLevelItem(row);
  }
}

void QtKit::clearReportList(std::string_view formName, int controlId) {
  Control* control = findControl(formName, controlId);
  if (control == nullptr) return;
  if (auto* list = qobject_cast<QTreeWidget*>(control->widget)) list->clear();
}

int QtKit::reportRowCount(std::string_view formName, int controlId) const {
  const Control* control = findControl(formName, controlId);
  const auto* list =
      control == nullptr ? nullptr : qobject_cast<const QTreeWidget*>(control->widget);
  return list == nullptr ? 0 : list->topLevelItemCount();
}

void QtKit::addAccelerator(std::string_view formName, int functionKey, int controlId) {
  addShortcut(formName, functionKey, true, controlId);
}

void QtKit::addFunctionKey(std::string_view formName, int functionKey, int controlId) {
  addShortcut(formName, functionKey, false, controlId);
}

void QtKit::addProgramFunctionKey(std::string_view formName, int functionKey, int controlId) {
  if (functionKey < 1 || functionKey > 12) return;
  if (d_->programKeys == nullptr) {
    d_->programKeys = std::make_unique<ProgramKeys>([this](const std::string& form, int control) {
      if (d_->client != nullptr) d_->client->formEvent(form, control, EventKind::Click, 0);
    });
    QApplication::instance()->installEventFilter(d_->programKeys.get());
  }
  d_->programKeys->add(functionKey, upperCaseName(formName), controlId);
}

void QtKit::addShortcut(std::string_view formName, int functionKey, bool withControl,
                        int controlId) {
  Form* form = findForm(formName);
  if (form == nullptr || functionKey < 1 || functionKey > 12) return;
  const QKeySequence keys(QKeyCombination(withControl ? Qt::ControlModifier : Qt::NoModifier,
                                          static_cast<Qt::Key>(Qt::Key_F1 + functionKey - 1)));
  auto* shortcut = new QShortcut(keys, form->window);
  const std::string name = form->name;
  QObject::connect(shortcut, &QShortcut::activated, form->window, [this, name, controlId] {
    if (d_->client != nullptr) d_->client->formEvent(name, controlId, EventKind::Click, 0);
  });
}

void QtKit::addListLine(std::string_view formName, int controlId, std::string_view line) {
  Control* control = findControl(formName, controlId);
  if (control == nullptr) return;
  if (auto* list = qobject_cast<QListWidget*>(control->widget)) {
    auto* item = new QListWidgetItem(kitText(line));
    // The panel's status list is narrower than most of its lines: each is read whole in its tip.
    item->setToolTip(item->text());
    list->addItem(item);
  }
}

void QtKit::dropOldestListLines(std::string_view formName, int controlId, int count) {
  Control* control = findControl(formName, controlId);
  if (control == nullptr) return;
  auto* list = qobject_cast<QListWidget*>(control->widget);
  if (list == nullptr) return;
  for (int i = 0; i < count && list->count() > 0; ++i)
    delete list->takeItem(0);
}

int QtKit::listLineCount(std::string_view formName, int controlId) const {
  const Control* control = findControl(formName, controlId);
  if (control == nullptr) return 0;
  const auto* list = qobject_cast<const QListWidget*>(control->widget);
  return list == nullptr ? 0 : static_cast<int>(list->count());
}

void QtKit::scrollListToEnd(std::string_view formName, int controlId) {
  Control* control = findControl(formName, controlId);
  if (control == nullptr) return;
  if (auto* list = qobject_cast<QListWidget*>(control->widget)) list->scrollToBottom();
}

// ---------------------------------------------------------------- canvases

void QtKit::drawPicture(std::string_view formName, int canvasId, PictureHandle handle, int x, int y,
                        int width, int height) {
  Control* control = findControl(formName, canvasId);
  if (control == nullptr || control->row.kind != ControlKind::Canvas) return;
  const QImage* image = d_->pictures.drawable(handle);
  if (image == nullptr) return;
  QImage& canvas = static_cast<CanvasWidget*>(control->widget)->image();
  // A picture that covers the whole canvas becomes the canvas: the image data is shared, not
  // copied, until something is drawn over it (the dials turn by whole pictures).
  const QSizeF canvasUnits = canvas.deviceIndependentSize();
  if (x == 0 && y == 0 && width >= canvasUnits.width() && height >= canvasUnits.height() &&
      image->size() == canvas.size() && image->format() == canvas.format() &&
      image->devicePixelRatio() == canvas.devicePixelRatio()) {
    canvas = *image;
    return;
  }
  // Place and size are in units; the part of the picture they take is in its own pixels.
  const qreal pixelsPerUnit = image->devicePixelRatio();
  QPainter painter(&canvas);
  painter.drawImage(QPointF(x, y), *image,
                    QRectF(0, 0, width * pixelsPerUnit, height * pixelsPerUnit));
}

void QtKit::drawLine(std::string_view formName, int canvasId, int x1, int y1, int x2, int y2,
                     int colour) {
  Control* control = findControl(formName, canvasId);
  if (control == nullptr || control->row.kind != ControlKind::Canvas) return;
  QImage& canvas = static_cast<CanvasWidget*>(control->widget)->image();
  QPainter painter(&canvas);
  setUnitPen(painter, canvas, markColour(d_->palette, colour));
  painter.drawLine(x1, y1, x2, y2);
}

void QtKit::drawPolyline(std::string_view formName, int canvasId,
                         std::span<const CanvasPoint> points, int colour) {
  Control* control = findControl(formName, canvasId);
  if (control == nullptr || control->row.kind != ControlKind::Canvas || points.empty()) return;
  QPolygon polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const CanvasPoint& point : points)
    polygon.append(QPoint(point.x, point.y));
  QImage& canvas = static_cast<CanvasWidget*>(control->widget)->image();
  QPainter painter(&canvas);
  setUnitPen(painter, canvas, markColour(d_->palette, colour));
  QPen pen = painter.pen();
  pen.setStyle(curveStyle(d_->palette, colour));
  painter.setPen(pen);
  painter.drawPolyline(polygon);
}

void QtKit::clearCanvas(std::string_view formName, int canvasId, int colour) {
  Control* control = findControl(formName, canvasId);
  if (control == nullptr || control->row.kind != ControlKind::Canvas) return;
  static_cast<CanvasWidget*>(control->widget)->image().fill(paletteColour(d_->palette, colour));
}

void QtKit::refreshCanvas(std::string_view formName, int canvasId) {
  if (Control* control = findControl(formName, canvasId)) control->widget->update();
}

// ---------------------------------------------------------------- charts

ChartWidget* QtKit::chartWidget(std::string_view formName, int chartId) const {
  const Control* control = findControl(formName, chartId);
  if (control == nullptr || control->row.kind != ControlKind::Chart) return nullptr;
  return static_cast<ChartWidget*>(control->widget);
}

void QtKit::setChart(std::string_view formName, int chartId, const ChartContent& content) {
  if (ChartWidget* chart = chartWidget(formName, chartId)) chart->show(content, d_->palette);
}

ChartSpan QtKit::chartSpan(std::string_view formName, int chartId) const {
  const ChartWidget* chart = chartWidget(formName, chartId);
  return chart == nullptr ? ChartSpan{} : chart->askedSpan();
}

std::optional<double> QtKit::chartCursor(std::string_view formName, int chartId) const {
  const ChartWidget* chart = chartWidget(formName, chartId);
  return chart == nullptr ? std::nullopt : chart->clickedTime();
}

bool QtKit::writeChartFile(const ChartReport& report, const std::string& path, std::string& error) {
  return writeChartReport(report, path, error);
}

// ---------------------------------------------------------------- boxes, timers, trace

BoxAnswer QtKit::messageBox(std::string_view formName, std::string_view text,
                            std::string_view title, BoxButtons buttons) {
  constexpr std::string_view kWarning = "{!}";
  const bool warning = text.substr(0, kWarning.size()) == kWarning;
  if (warning) text.remove_prefix(kWarning.size());
  Form* form = findForm(formName);
  QMessageBox box(
      warning ? QMessageBox::Warning : QMessageBox::Information, kitText(title),
      withLineBreaks(text),
      buttons == BoxButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
      form != nullptr ? form->window.data() : nullptr);
  if (buttons == BoxButtons::Close) box.button(QMessageBox::Ok)->setText(" Close ");
  if (d_->palette != DisplayPalette::Day) {
    // The style's own icon is drawn in its own colours: shown in the palette's.
    QImage icon = box.iconPixmap().toImage();
    mapPictureColours(icon, d_->palette);
    box.setIconPixmap(QPixmap::fromImage(icon));
  }
  const int answer = box.exec();
  if (buttons != BoxButtons::YesNo) return BoxAnswer::Ok;
  return answer == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

namespace {

QString dialogFilters(std::string_view filters) {
  return QString::fromStdString(dialogFilterText(filters));
}

// The filters, the folder it opens in and the name it offers.
void startIn(QFileDialog& chooser, const FileDialogSpec& dialog) {
  chooser.setNameFilter(dialogFilters(dialog.filters));
  if (!dialog.startFolder.empty()) chooser.setDirectory(QString::fromStdString(dialog.startFolder));
  if (!dialog.startName.empty()) chooser.selectFile(QString::fromStdString(dialog.startName));
}

// The path chosen, with the default extension where a typed name has none (whether or not
// the system's own dialog added it).
std::optional<std::string> chosen(const QString& path, const FileDialogSpec& dialog) {
  if (path.isEmpty()) return std::nullopt;
  return withDefaultExtension(path.toStdString(), dialog.defaultExtension);
}

}  // namespace

std::optional<std::string> QtKit::openFileDialog(std::string_view formName,
                                                 const FileDialogSpec& dialog) {
  Form* form = findForm(formName);
  PaletteIconProvider icons(d_->palette);
  QFileDialog chooser(form != nullptr ? form->window.data() : nullptr, kitText(dialog.title));
  // In the palette before it reads any folder, so no icon is read in the day's colours.
  followDisplayPalette(chooser, d_->palette, icons);
  startIn(chooser, dialog);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setFileMode(dialog.acceptNewName ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  chooser.setDefaultSuffix(QString::fromUtf8(
      dialog.defaultExtension.data(), static_cast<qsizetype>(dialog.defaultExtension.size())));
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return chosen(chooser.selectedFiles().front(), dialog);
}

std::optional<std::string> QtKit::saveFileDialog(std::string_view formName,
                                                 const FileDialogSpec& dialog) {
  Form* form = findForm(formName);
  PaletteIconProvider icons(d_->palette);
  QFileDialog chooser(form != nullptr ? form->window.data() : nullptr, kitText(dialog.title));
  // In the palette before it reads any folder, so no icon is read in the day's colours.
  followDisplayPalette(chooser, d_->palette, icons);
  startIn(chooser, dialog);
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setFileMode(QFileDialog::AnyFile);
  chooser.setDefaultSuffix(QString::fromUtf8(
      dialog.defaultExtension.data(), static_cast<qsizetype>(dialog.defaultExtension.size())));
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return chosen(chooser.selectedFiles().front(), dialog);
}

void QtKit::startTimer(int timerId, int periodMs) {
  QTimer*& timer = d_->timers[timerId];
  if (timer == nullptr) {
    timer = new QTimer();
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout,
                     [this, timerId, what = "timer-" + std::to_string(timerId)] {
                       const TimedWork timed(d_->timing, what.c_str());
                       if (d_->client != nullptr)
                         d_->client->timerTick(windowHandle(d_->mainForm), timerId);
                     });
  }
  timer->start(periodMs);
}

void QtKit::stopTimer(int timerId) {
  const auto found = d_->timers.find(timerId);
  if (found != d_->timers.end()) found->second->stop();
}

void QtKit::trace(std::string_view line) {
  if (!d_->traceToStderr) return;
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace uhm
