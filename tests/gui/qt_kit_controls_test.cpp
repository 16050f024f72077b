// The kinds of control the coming forms need, on the real kit: what the user does reaches the
// program as events, what the program sets shows without an event.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "platform/qt_kit.h"

namespace uhm {
namespace {

// One control event as it reached the client. The form name is left out because these tests use a
// single form, "F".
struct Event {
  int control;
  EventKind kind;
  int value;
  // Lets a test compare the whole event list at once, so an event too many, one missing or two out
  // of order fails it.
  bool operator==(const Event&) const = default;
};

class Recorder final : public KitClient {
 public:
  void start() override {}
  void designForm(std::string_view) override {}
  void formEvent(std::string_view, int controlId, EventKind event, int value) override {
    events.push_back({controlId, event, value});
  }
  int timerTick(WindowHandle, int) override { return 1; }
  std::vector<Event> events;
};

// Gives each test a fresh kit with one empty form, "F", to which the test adds the controls it
// needs.
class QtKitControlsTest : public ::testing::Test {
 protected:
  // The client is handed over before the form is created, so the kit has somewhere to report to
  // from the first control on.
  void SetUp() override {
    kit.run(client);  // no main form: returns at once
    kit.createForm({"F", "F", "", 640, 400, ""});
  }
  // Gives the Qt widget behind a control, so that a test can act on it as the user would, past the
  // kit's own setters. A control of another widget class gives null, and callers use the result
  // unchecked, so W must match the kind added.
  template <typename W>
  W* widget(int id) {
    return qobject_cast<W*>(kit.controlWidget("F", id));
  }

  QtKit kit;
  Recorder client;
};

using namespace form;

// The second argument of option() is the group. Qt by default makes radio buttons with one parent
// exclude each other, so without separate groups picking A2 would also clear B1.
TEST_F(QtKitControlsTest, OptionGroupsOnOneFormNeverInteract) {
  kit.addControl("F", option(1, 1, cells(1, 1, 10, 1), "A1", true));
  kit.addControl("F", option(2, 1, cells(1, 2, 10, 1), "A2"));
  kit.addControl("F", option(3, 2, cells(20, 1, 10, 1), "B1", true));
  kit.addControl("F", option(4, 2, cells(20, 2, 10, 1), "B2"));
  widget<QRadioButton>(2)->click();  // the user picks A2
  EXPECT_FALSE(kit.checked("F", 1));
  EXPECT_TRUE(kit.checked("F", 2));
  EXPECT_TRUE(kit.checked("F", 3));  // group B untouched
  kit.setChecked("F", 4, true);      // the program picks B2: no event
  EXPECT_FALSE(kit.checked("F", 3));
  EXPECT_TRUE(kit.checked("F", 2));
  // Only the clicked option reports; A1 losing its mark and the program's choice of B2 leave no
  // event.
  EXPECT_EQ(client.events, (std::vector<Event>{{2, EventKind::Click, 0}}));
}

TEST_F(QtKitControlsTest, CheckBoxUpDownAndDropDownReportWhatTheUserDoes) {
  kit.addControl("F", checkBox(1, cells(1, 1, 20, 1), "Auto Start", true));
  kit.addControl("F", upDown(2, cells(1, 3, 4, 1.5), -900, 900));
  kit.addControl("F", dropDown(3, cells(1, 5, 10, 6), "COM1|COM2"));
  EXPECT_TRUE(kit.checked("F", 1));
  widget<QCheckBox>(1)->click();
  EXPECT_FALSE(kit.checked("F", 1));

  // 1200 lies above the upper limit of 900, so the position becomes 900; the step down then gives
  // 899, the value the Change event carries.
  kit.setUpDownPosition("F", 2, 1200);  // kept in range, no event
  EXPECT_EQ(kit.upDownPosition("F", 2), 900);
  widget<QSpinBox>(2)->stepDown();  // the user's arrow
  EXPECT_EQ(kit.upDownPosition("F", 2), 899);

  kit.setItems("F", 3, "COM1|COM2|COM3");
  EXPECT_EQ(widget<QComboBox>(3)->count(), 3);
  // New items leave nothing selected, shown as -1. Positions count from 0, so selecting 2 gives
  // the third item, "COM3".
  EXPECT_EQ(kit.selection("F", 3), -1);
  kit.setSelection("F", 3, 2);
  EXPECT_EQ(kit.text("F", 3), "COM3");
  EXPECT_EQ(client.events,
            (std::vector<Event>{{1, EventKind::Click, 0}, {2, EventKind::Change, 899}}));
}

// An entry wider than its box is shown whole as the box's tooltip; one that fits needs none.
TEST_F(QtKitControlsTest, ADropDownTooNarrowForItsEntryShowsItWholeAsItsTooltip) {
  kit.addControl("F", dropDown(1, cells(1, 1, 8.5, 6), "COM1 \u2014 /dev/serial/by-id/usb-FTDI"));
  kit.addControl("F", dropDown(2, cells(1, 5, 30, 6), "COM2 \u2014 /dev/ttyS1"));
  kit.setSelection("F", 1, 0);
  kit.setSelection("F", 2, 0);
  for (const int id : {2, 1}) {  // the one that fits first: a tip shown stays a moment
    QComboBox* box = widget<QComboBox>(id);
    QHelpEvent ask(QEvent::ToolTip, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box, &ask);
    EXPECT_EQ(QToolTip::isVisible(), id == 1) << id;
    if (id == 1) {
      EXPECT_EQ(QToolTip::text(), QString::fromUtf8("COM1 \u2014 /dev/serial/by-id/usb-FTDI"));
    }
  }
}

// onPage() counts pages from 1, while showPage() and the Change event count from 0: turning to
// page 2 is reported as 1. Label 13 belongs to no page and stays visible throughout.
TEST_F(QtKitControlsTest, TabPagesShowTheirOwnLayerOnly) {
  kit.addControl("F", tabStrip(10, cells(0, 0, 60, 20), "Setup|uRT/uMK|uHM"));
  kit.addControl("F", onPage(1, label(11, cells(2, 3, 10, 1), "page one")));
  kit.addControl("F", onPage(2, label(12, cells(2, 3, 10, 1), "page two")));
  kit.addControl("F", label(13, cells(2, 22, 10, 1), "always"));
  // Visibility is asked relative to the form, so the answer does not depend on the form itself
  // being on screen.
  const auto shown = [&](int id) {
    return kit.controlWidget("F", id)->isVisibleTo(kit.formWidget("F"));
  };
  EXPECT_TRUE(shown(11));
  EXPECT_FALSE(shown(12));
  widget<QTabWidget>(10)->setCurrentIndex(1);  // the user turns to page two
  EXPECT_FALSE(shown(11));
  EXPECT_TRUE(shown(12));
  EXPECT_TRUE(shown(13));
  kit.showPage("F", 10, 0);  // the program turns back: no event
  EXPECT_TRUE(shown(11));
  EXPECT_EQ(client.events, (std::vector<Event>{{10, EventKind::Change, 1}}));
}

// Both lists get the same two rows, but only list 1 was created with the newest-first flag, so row
// "2" is on top there and row "1" in list 2. The bars separate columns, in the heading and in the
// rows alike.
TEST_F(QtKitControlsTest, ReportListPutsTheNewestRowFirstWhenAsked) {
  kit.addControl("F", reportList(1, cells(0, 0, 40, 10), "No.|Time|Bias", true));
  kit.addControl("F", reportList(2, cells(40, 0, 30, 10), "A|B"));
  for (const char* row : {"1|09:00|1.5", "2|10:00|1.6"}) {
    kit.addReportRow("F", 1, row);
    kit.addReportRow("F", 2, row);
  }
  EXPECT_EQ(widget<QTreeWidget>(1)->columnCount(), 3);
  EXPECT_EQ(widget<QTreeWidget>(1)->topLevelItem(0)->text(0), "2");
  EXPECT_EQ(widget<QTreeWidget>(2)->topLevelItem(0)->text(0), "1");
  EXPECT_EQ(widget<QTreeWidget>(1)->topLevelItem(0)->text(2), "1.6");
  kit.clearReportList("F", 1);
  EXPECT_EQ(kit.reportRowCount("F", 1), 0);
  EXPECT_EQ(kit.reportRowCount("F", 2), 2);
}

TEST_F(QtKitControlsTest, AReportListRowTheUserChoosesIsReportedAndTheProgramsIsNot) {
  kit.addControl("F", reportList(1, cells(0, 0, 40, 10), "Time|Event"));
  for (const char* row : {"09:00|a", "10:00|b", "11:00|c"})
    kit.addReportRow("F", 1, row);
  EXPECT_EQ(kit.selection("F", 1), -1);
  auto* list = widget<QTreeWidget>(1);
  // Set on the widget itself, this counts as the user's choice and reports row 2, counted from 0.
  // The later setSelection() and clearing also change the current row but must add no event.
  list->setCurrentItem(list->topLevelItem(2));  // the user's click
  EXPECT_EQ(kit.selection("F", 1), 2);
  kit.setSelection("F", 1, 0);
  EXPECT_EQ(kit.selection("F", 1), 0);
  kit.clearReportList("F", 1);
  EXPECT_EQ(kit.selection("F", 1), -1);
  EXPECT_EQ(client.events, (std::vector<Event>{{1, EventKind::Change, 2}}));
}

TEST_F(QtKitControlsTest, AcceleratorRaisesItsControlAndPolylinesDraw) {
  // Key number 9 is answered by Ctrl+F9 and raises a Click for control 5300, though the form has
  // no control with that number.
  kit.addAccelerator("F", 9, 5300);
  QWidget* window = kit.formWidget("F");
  window->show();
  window->activateWindow();
  QApplication::processEvents();
  // Qt offers a key as a ShortcutOverride before the KeyPress, so both are sent; together they
  // must give exactly one Click.
  QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_F9, Qt::ControlModifier);
  QKeyEvent keyDown(QEvent::KeyPress, Qt::Key_F9, Qt::ControlModifier);
  QApplication::sendEvent(window, &press);
  QApplication::sendEvent(window, &keyDown);
  QApplication::processEvents();

  kit.addControl("F", canvas(20, pixels(0, 300, 100, 50)));
  kit.clearCanvas("F", 20, 15);
  // Two joined segments: right along y = 10 to x = 50, then down to y = 40. The pixels at (25, 10)
  // and (50, 30) lie on one segment each, while (25, 30) is off both and keeps the ground colour
  // 15.
  const std::vector<CanvasPoint> points = {{0, 10}, {50, 10}, {50, 40}};
  kit.drawPolyline("F", 20, points, 4);
  kit.refreshCanvas("F", 20);
  const QImage shown = kit.controlWidget("F", 20)->grab().toImage();
  // The palette value is given full opacity, because QImage::pixel() returns opaque pixels with
  // 0xFF in the top byte.
  const QRgb red = 0xFF000000 | paletteRgb(4);
  EXPECT_EQ(shown.pixel(25, 10), red);
  EXPECT_EQ(shown.pixel(50, 30), red);
  EXPECT_EQ(shown.pixel(25, 30), static_cast<QRgb>(0xFF000000 | paletteRgb(15)));
  EXPECT_EQ(client.events, (std::vector<Event>{{5300, EventKind::Click, 0}}));
}

}  // namespace
}  // namespace uhm
