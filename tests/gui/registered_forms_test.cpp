// Every registered form built on the real kit from its registry row: each control of its
// table exists as the widget of its kind, at its place and size.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

#include "app/form_rows.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "platform/qt_chart.h"
#include "platform/qt_controls.h"
#include "platform/qt_kit.h"

namespace uhm {
namespace {

// Builds the forms of the program's registry on one Qt kit and checks each against the row it came
// from. The kit first runs with a client whose callbacks do nothing, so the client adds no
// controls of its own and the test adds them from the form's table. Each widget is then looked up
// by form name and id, and its class and geometry are compared with the row. The loop unloads no
// form, so a parent made earlier is still there when its child is created.
class QuietClient final : public KitClient {
 public:
  void start() override {}
  void designForm(std::string_view) override {}
  void formEvent(std::string_view, int, EventKind, int) override {}
  int timerTick(WindowHandle, int) override { return 1; }
};

// Subclasses of the expected widget pass too, and a null widget gives false. The switch has no
// default: a kind without a case falls through to the final false, so a form using it fails the
// test.
bool isWidgetOfKind(QWidget* widget, ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
    case ControlKind::Picture:
      return qobject_cast<QLabel*>(widget) != nullptr;
    case ControlKind::Button:
    case ControlKind::MultiLineButton:
      return qobject_cast<QPushButton*>(widget) != nullptr;
    case ControlKind::CheckBox:
      return qobject_cast<QCheckBox*>(widget) != nullptr;
    case ControlKind::OptionButton:
      return qobject_cast<QRadioButton*>(widget) != nullptr;
    case ControlKind::DropDown:
      return qobject_cast<QComboBox*>(widget) != nullptr;
    case ControlKind::UpDown:
      return qobject_cast<QSpinBox*>(widget) != nullptr;
    case ControlKind::Frame:
      return qobject_cast<QGroupBox*>(widget) != nullptr;
    case ControlKind::TabStrip:
      return qobject_cast<QTabWidget*>(widget) != nullptr;
    case ControlKind::ListBox:
      return qobject_cast<QListWidget*>(widget) != nullptr;
    case ControlKind::ReportList:
      return qobject_cast<QTreeWidget*>(widget) != nullptr;
    case ControlKind::Canvas:
      return dynamic_cast<CanvasWidget*>(widget) != nullptr;
    case ControlKind::Chart:
      return dynamic_cast<ChartWidget*>(widget) != nullptr;
    case ControlKind::TextBox:
      return qobject_cast<QLineEdit*>(widget) != nullptr;
  }
  return false;
}

TEST(RegisteredFormsTest, EveryFormIsBuiltWithEveryControlOfItsTable) {
  QtKit kit;
  QuietClient client;
  kit.run(client);
  // Parents come before their children in the registry.
  for (const FormEntry& entry : programForms().rows) {
    SCOPED_TRACE(std::string(entry.name));
    ASSERT_TRUE(kit.createForm(formSpec(entry)));
    EXPECT_EQ(kit.formWidget(entry.name)->size(), QSize(entry.width, entry.height));
    if (entry.controls == nullptr) continue;
    for (const ControlSpec& row : entry.controls()) {
      if (row.id == 0) continue;
      kit.addControl(entry.name, row);
      QWidget* widget = kit.controlWidget(entry.name, row.id);
      ASSERT_NE(widget, nullptr) << row.id;
      EXPECT_TRUE(isWidgetOfKind(widget, row.kind)) << row.id;
      const QRect place(row.left, row.top, row.width, row.height);
      if (row.kind == ControlKind::DropDown) {
        // Closed, a drop-down is one line high; its table height is that of the open list.
        EXPECT_EQ(widget->geometry().topLeft(), place.topLeft()) << row.id;
        EXPECT_EQ(widget->width(), row.width) << row.id;
        EXPECT_LE(widget->height(), row.height) << row.id;
      } else {
        EXPECT_EQ(widget->geometry(), place) << row.id;
      }
      EXPECT_TRUE(QRect(0, 0, entry.width, entry.height).contains(widget->geometry()))
          << "control " << row.id << " lies outside its form";
    }
  }
  kit.unloadForm(programForms().rows.front().name);
}

// The forms this program added open over the 800 x 600 panel without reaching past it.
TEST(RegisteredFormsTest, TheToolsFormsFitOnThePanel) {
  for (const std::string_view name : {kPortsForm, kTrendsForm, kServiceHistoryForm}) {
    const auto& rows = programForms().rows;
    const auto entry = std::find_if(rows.begin(), rows.end(),
                                    [name](const FormEntry& row) { return row.name == name; });
    ASSERT_NE(entry, rows.end()) << name;
    EXPECT_LE(entry->width, 800) << name;
    EXPECT_LE(entry->height, 600) << name;
  }
}

}  // namespace
}  // namespace uhm
