#include "platform/qt_controls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>

#include "platform/qt_chart.h"

namespace uhm {
namespace {

// Each line of a caption as it is, or, where it is wider than `width`, broken at its blanks
// so that no word is cut off at the button's edge.
QString wrappedToWidth(const QString& caption, const QFontMetrics& metrics, int width) {
  QStringList lines;
  for (const QString& line : caption.split('\n')) {
    if (metrics.horizontalAdvance(line) <= width) {
      lines << line;
      continue;
    }
    QString current;
    for (const QString& word : line.split(' ', Qt::SkipEmptyParts)) {
      const QString longer = current.isEmpty() ? word : current + ' ' + word;
      if (!current.isEmpty() && metrics.horizontalAdvance(longer) > width) {
        lines << current;
        current = word;
      } else {
        current = longer;
      }
    }
    lines << current;
  }
  return lines.join('\n');
}

// A drop-down whose box is narrower than its entry shows the entry cut with "…" rather than
// cut off mid-word, and the whole entry as its tooltip ("COM1 — /dev/ttyUSB0" in a box made for
// a port name).
class DropDown final : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText =
        fontMetrics().elidedText(option.currentText, Qt::ElideRight, textWidth(option));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
  }
  bool event(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QComboBox::event(event);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const auto* help = static_cast<QHelpEvent*>(event);
    if (fontMetrics().horizontalAdvance(currentText()) > textWidth(option)) {
      QToolTip::showText(help->globalPos(), currentText(), this);
    } else {
      QToolTip::hideText();
    }
    return true;
  }

 private:
  int textWidth(const QStyleOptionComboBox& option) const {
    return style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
        .width();
  }
};

// A push button that lets go whenever the mouse does. Qt's own button already reports a
// release when the mouse slides off it; this one also does when the mouse grab is taken away
// (a box opening over it) or the window goes inactive while the button is held down.
class PushButton final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  bool event(QEvent* event) override {
    const auto type = event->type();
    if ((type == QEvent::UngrabMouse || type == QEvent::WindowDeactivate ||
         type == QEvent::EnabledChange) &&
        isDown()) {
      setDown(false);
      emit released();
    }
    return QPushButton::event(event);
  }

  // The caption is drawn wrapped to the button; its text stays as the form gave it.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const int width = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
    option.text = wrappedToWidth(option.text, fontMetrics(), width);
    painter.drawControl(QStyle::CE_PushButton, option);
  }
};

Qt::Alignment alignment(TextAlign align) {
  switch (align) {
    case TextAlign::Centre:
      return Qt::AlignCenter;
    case TextAlign::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
    case TextAlign::Left:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

QWidget* pushButton(QWidget* parent, const ControlSpec& c, const ReportEvent& report) {
  auto* button = new PushButton(withLineBreaks(c.text), parent);
  button->setFocusPolicy(Qt::NoFocus);
  QObject::connect(button, &QPushButton::clicked, [report] { report(EventKind::Click, 0); });
  if (c.pressEvents) {
    QObject::connect(button, &QPushButton::pressed, [report] { report(EventKind::Press, 0); });
    QObject::connect(button, &QPushButton::released, [report] { report(EventKind::Release, 0); });
  }
  return button;
}

QWidget* checkable(QAbstractButton* button, const ControlSpec& c, const ReportEvent& report) {
  button->setFocusPolicy(Qt::NoFocus);
  button->setChecked(c.checked);
  // Only the user's click is an event; the program's own setChecked is not.
  QObject::connect(button, &QAbstractButton::clicked, [report] { report(EventKind::Click, 0); });
  return button;
}

QWidget* upDown(QWidget* parent, const ControlSpec& c, const ReportEvent& report) {
  auto* spin = new QSpinBox(parent);
  spin->setFocusPolicy(Qt::NoFocus);
  spin->setRange(std::min(c.minimum, c.maximum), std::max(c.minimum, c.maximum));
  spin->setValue(c.minimum);
  QObject::connect(spin, &QSpinBox::valueChanged,
                   [report](int value) { report(EventKind::Change, value); });
  return spin;
}

QWidget* tabStrip(QWidget* parent, const ControlSpec& c, const ReportEvent& report) {
  auto* tabs = new QTabWidget(parent);
  tabs->setFocusPolicy(Qt::NoFocus);
  for (const QString& page : kitItems(c.text))
    tabs->addTab(new QWidget(), page);
  QObject::connect(tabs, &QTabWidget::currentChanged,
                   [report](int page) { report(EventKind::Change, page); });
  return tabs;
}

// A report list's columns: "Title{8}{C}" is a column 8 character cells wide with its cells
// centred ({L} left, {R} right; no width: the list's own choice). An empty last item, left by a
// trailing "|", is no column.
QWidget* reportList(QWidget* parent, const ControlSpec& c, const ReportEvent& report) {
  auto* list = new QTreeWidget(parent);
  list->setFocusPolicy(Qt::NoFocus);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  QStringList columns = kitItems(c.text);
  if (!columns.isEmpty() && columns.back().isEmpty()) columns.removeLast();
  static const QRegularExpression kWidth(R"(\{(\d+)\})");
  static const QRegularExpression kAlign(R"(\{([LCR])\})");
  QStringList titles;
  QVariantList alignments;  // read by the kit as rows are added
  for (QString column : columns) {
    Qt::Alignment align = Qt::AlignLeft;
    if (const auto match = kAlign.match(column); match.hasMatch()) {
      const QString a = match.captured(1);
      align = a == "C" ? Qt::AlignHCenter : a == "R" ? Qt::AlignRight : Qt::AlignLeft;
    }
    const auto width = kWidth.match(column);
    column.remove(kWidth).remove(kAlign);
    const auto index = static_cast<int>(titles.size());
    titles.push_back(column);
    alignments.push_back(static_cast<int>(align));
    list->setColumnCount(index + 1);
    if (width.hasMatch()) list->setColumnWidth(index, width.captured(1).toInt() * kCellWidth);
  }
  list->setColumnCount(static_cast<int>(std::max<qsizetype>(1, titles.size())));
  list->setHeaderLabels(titles);
  list->header()->setStretchLastSection(true);
  for (int i = 0; i < alignments.size(); ++i) {
    list->headerItem()->setTextAlignment(i, Qt::Alignment(alignments[i].toInt()));
  }
  list->setProperty("uhmColumnAlignments", alignments);
  // A row chosen (by the mouse or the keys) is told by its place in the list.
  QObject::connect(list, &QTreeWidget::currentItemChanged, [list, report](QTreeWidgetItem* row) {
    if (row != nullptr) report(EventKind::Change, list->indexOfTopLevelItem(row));
  });
  return list;
}

}  // namespace

QString kitText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString withLineBreaks(std::string_view text) {
  return kitText(text).replace('|', '\n');
}

QStringList kitItems(std::string_view items) {
  return items.empty() ? QStringList() : kitText(items).split('|');
}

CanvasWidget::CanvasWidget(QWidget* parent, int width, int height)
    : QWidget(parent), image_(std::max(1, width), std::max(1, height), QImage::Format_RGB32) {
  image_.fill(Qt::black);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CanvasWidget::setScale(int pixelsPerUnit) {
  if (pixelsPerUnit < 1 || pixelsPerUnit == image_.devicePixelRatio()) return;
  const QSize units = image_.deviceIndependentSize().toSize();
  image_ = QImage(units * pixelsPerUnit, QImage::Format_RGB32);
  image_.setDevicePixelRatio(pixelsPerUnit);
  image_.fill(Qt::black);
}

void CanvasWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

QWidget* createControlWidget(QWidget* parent, const ControlSpec& c, const ReportEvent& report,
                             QButtonGroup* optionGroup) {
  switch (c.kind) {
    case ControlKind::Label: {
      auto* label = new QLabel(withLineBreaks(c.text), parent);
      label->setAlignment(alignment(c.align));
      // A label two lines high or more holds a paragraph: its words wrap.
      label->setWordWrap(c.height >= 2 * kCellHeight - 4);
      return label;
    }
    case ControlKind::Button:
    case ControlKind::MultiLineButton:
      return pushButton(parent, c, report);
    case ControlKind::CheckBox:
      return checkable(new QCheckBox(withLineBreaks(c.text), parent), c, report);
    case ControlKind::OptionButton: {
      auto* option = new QRadioButton(withLineBreaks(c.text), parent);
      // The group decides which buttons exclude each other, not the parent widget.
      option->setAutoExclusive(false);
      if (optionGroup != nullptr) optionGroup->addButton(option);
      return checkable(option, c, report);
    }
    case ControlKind::DropDown: {
      auto* list = new DropDown(parent);
      list->setFocusPolicy(Qt::NoFocus);
      list->addItems(kitItems(c.text));
      // The list opens downwards to the control's height.
      list->setMaxVisibleItems(std::max(1, c.height / 16));
      QObject::connect(list, &QComboBox::activated,
                       [report](int index) { report(EventKind::Change, index); });
      return list;
    }
    case ControlKind::UpDown:
      return upDown(parent, c, report);
    case ControlKind::Frame: {
      auto* frame = new QGroupBox(kitText(c.text), parent);
      frame->setAttribute(Qt::WA_TransparentForMouseEvents);
      return frame;
    }
    case ControlKind::TabStrip:
      return tabStrip(parent, c, report);
    case ControlKind::TextBox: {
      auto* line = new QLineEdit(kitText(c.text), parent);
      line->setMaxLength(256);
      return line;
    }
    case ControlKind::ListBox: {
      auto* list = new QListWidget(parent);
      list->setFocusPolicy(Qt::NoFocus);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      if (!c.text.empty()) list->addItem(kitText(c.text));
      return list;
    }
    case ControlKind::ReportList:
      return reportList(parent, c, report);
    case ControlKind::Picture: {
      auto* label = new QLabel(parent);
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      return label;
    }
    case ControlKind::Canvas:
      return new CanvasWidget(parent, c.width, c.height);
    case ControlKind::Chart:
      return new ChartWidget(parent, c.width, c.height, report);
  }
  return nullptr;
}

}  // namespace uhm
