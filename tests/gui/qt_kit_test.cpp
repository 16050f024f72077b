#include "platform/qt_kit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QResource>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <vector>

#include "platform/palette.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

// One reported event, without its value. The form name is held as a string of its own, since the
// view passed to formEvent() need not outlive the call.
struct RecordedEvent {
  std::string form;
  int control;
  EventKind event;
};

// Records what the kit reports.
class RecordingClient final : public KitClient {
 public:
  void start() override {}
  // Keeps the name exactly as the kit passes it, so a test can check both its spelling and how
  // often a form was designed.
  void designForm(std::string_view formName) override { designed.emplace_back(formName); }
  void formEvent(std::string_view formName, int controlId, EventKind event, int) override {
    events.push_back({std::string(formName), controlId, event});
  }
  // Keeps the window next to the timer number, so a test can check which window the tick was
  // raised for.
  int timerTick(WindowHandle window, int timerId) override {
    ticks.emplace_back(window, timerId);
    return 1;
  }

  std::vector<std::string> designed;
  std::vector<RecordedEvent> events;
  std::vector<std::pair<WindowHandle, int>> ticks;
};

class QtKitTest : public ::testing::Test {
 protected:
  // The process number in the folder name keeps test programs running side by side apart. run()
  // comes before any form is created, so that designForm() and the events reach the client.
  void SetUp() override {
    folder = fs::temp_directory_path() / ("uhmnav-qtkit-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    kit.run(client);  // no main form yet: returns at once without a message loop
  }
  void TearDown() override { fs::remove_all(folder); }

  // Writes a picture file: `colour` everywhere, the key colour in a 10-pixel border.
  std::string pictureFile(const char* name, int width, int height, QRgb colour, bool keyBorder) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    if (keyBorder) {
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          // For a 200 by 100 picture this leaves columns 10 to 189 and rows 10 to 89 in the plain
          // colour.
          if (x < 10 || y < 10 || x >= width - 10 || y >= height - 10) {
            image.setPixel(x, y, kShapeKeyColour);
          }
        }
      }
    }
    const fs::path path = folder / name;
    // The file type follows from the name. The tests use .png, which loses nothing, so the key
    // colour comes back exactly; a lossy type would blur the border and spoil the outline.
    image.save(QString::fromStdString(path.string()));
    return path.string();
  }

  // Finds a control's widget by the rectangle add() noted for it. The first match wins, so
  // controls on one form need different rectangles. An id that was never added gets an empty
  // rectangle here, and null is returned when nothing matches.
  QWidget* control(std::string_view form, int id) {
    for (QWidget* child : kit.formWidget(form)->findChildren<QWidget*>()) {
      if (child->geometry() == geometries[id]) return child;
    }
    return nullptr;
  }

  // Adds a control and notes its place for control(). Places are kept by id alone, so the same id
  // on a second form would replace the first one's entry.
  void add(std::string_view form, const ControlSpec& wanted) {
    geometries[wanted.id] = QRect(wanted.left, wanted.top, wanted.width, wanted.height);
    kit.addControl(form, wanted);
  }

  QtKit kit;
  RecordingClient client;
  fs::path folder;
  std::map<int, QRect> geometries;
};

TEST_F(QtKitTest, ShapedFormTakesTheOutlineOfItsBackground) {
  const std::string background = pictureFile("bk.png", 200, 100, qRgb(40, 40, 40), true);
  ASSERT_TRUE(kit.createForm({"SHAPED", "Shaped", "", 200, 100, background}));
  // Created as "SHAPED" and found as "shaped": form names ignore case, which is also why the
  // second createForm() below is refused as a duplicate.
  QWidget* window = kit.formWidget("shaped");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  const QRegion mask = window->mask();
  // (2, 2) and (195, 95) lie in the 10-pixel key-coloured border and are cut away; (100, 50) lies
  // in the picture and stays.
  EXPECT_FALSE(mask.contains(QPoint(2, 2)));
  EXPECT_FALSE(mask.contains(QPoint(195, 95)));
  EXPECT_TRUE(mask.contains(QPoint(100, 50)));
  // Exactly one call, with the name spelled as it was at creation.
  EXPECT_EQ(client.designed, std::vector<std::string>{"SHAPED"});
  EXPECT_FALSE(kit.createForm({"shaped", "again", "", 10, 10, ""}));
}

TEST_F(QtKitTest, FormWithoutItsPictureIsAnOrdinaryWindow) {
  // A background that cannot be found does not make createForm() fail: the window keeps its frame,
  // has no mask and takes its size from the form's own numbers.
  ASSERT_TRUE(kit.createForm({"PLAIN", "Plain", "", 300, 200, "%NOSUCHPICTURE"}));
  QWidget* window = kit.formWidget("PLAIN");
  EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(window->mask().isEmpty());
  EXPECT_EQ(window->size(), QSize(300, 200));
}

TEST_F(QtKitTest, CanvasShowsPicturesAndLinesAfterARefresh) {
  kit.createForm({"F", "F", "", 300, 200, ""});
  add("F", controlAt(10, ControlKind::Canvas, 5, 5, 100, 80));
  const PictureHandle green = kit.loadPicture(pictureFile("g.png", 20, 10, qRgb(0, 200, 0), false));
  ASSERT_NE(green, kNoPicture);
  // The picture covers columns 30 to 49 and rows 40 to 49, so (35, 45) shows green and (29, 45),
  // one column to the left, is still black.
  kit.drawPicture("F", 10, green, 30, 40, 20, 10);
  kit.drawLine("F", 10, 0, 70, 99, 70, 14);
  // Freeing the handle does not take back what was drawn with it: the green is still expected
  // below. Had the second drawing worked, (5, 5) would be green too.
  kit.freePicture(green);
  kit.drawPicture("F", 10, green, 0, 0, 20, 10);  // freed: draws nothing
  kit.refreshCanvas("F", 10);

  const QImage shown = control("F", 10)->grab().toImage();
  EXPECT_EQ(shown.pixel(35, 45), qRgb(0, 200, 0));
  EXPECT_EQ(shown.pixel(29, 45), qRgb(0, 0, 0));
  EXPECT_EQ(shown.pixel(50, 70), static_cast<QRgb>(0xFF000000 | paletteRgb(14)));
  EXPECT_EQ(shown.pixel(5, 5), qRgb(0, 0, 0));
}

TEST_F(QtKitTest, DrawingOverAWholeCanvasPictureLeavesThePictureAsItWas) {
  // A picture that covers its canvas is shared with it, not copied: what is drawn over it
  // afterwards (the heading flag over the dial) must not reach the kept picture.
  kit.openPictureLibrary(UHM_PICTURE_LIBRARY);
  kit.createForm({"F", "F", "", 800, 400, ""});
  add("F", controlAt(1, ControlKind::Canvas, 0, 0, 358, 358));
  add("F", controlAt(2, ControlKind::Canvas, 400, 0, 358, 358));
  // Loads, draws, frees and refreshes in one go, so the canvas must keep its content after the
  // handle is gone. The ASSERT leaves only this lambda, not the test.
  const auto draw = [&](int canvas, const char* name, int x, int y, int w, int h) {
    const PictureHandle picture = kit.loadPicture(name);
    ASSERT_NE(picture, kNoPicture) << name;
    kit.drawPicture("F", canvas, picture, x, y, w, h);
    kit.freePicture(picture);
    kit.refreshCanvas("F", canvas);
  };
  draw(1, "%hsi045", 0, 0, 358, 358);
  draw(1, "%hsiflag", 21, 55, 60, 75);
  kit.drawLine("F", 1, 0, 200, 357, 200, 14);
  // Canvas 2 asks for the dial again after the flag and the line were drawn on canvas 1. Had they
  // reached the kept picture, they would show up here.
  draw(2, "%hsi045", 0, 0, 358, 358);

  // Read straight from the Qt resource, past the kit, as an independent measure; the path exists
  // only while the library is registered. All images are brought to one format so that the
  // comparison is about pixels.
  const QImage dial = QImage(":/gaugepix/HSI045.png").convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(control("F", 2)->grab().toImage().convertToFormat(QImage::Format_RGB32), dial);
  const QImage first = control("F", 1)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_NE(first, dial);
  EXPECT_EQ(first.pixel(50, 200), static_cast<QRgb>(0xFF000000 | paletteRgb(14)));
  // Clearing is also drawing over a shared picture: the dial drawn once more on canvas 1 must
  // still be whole.
  kit.clearCanvas("F", 2, 0);
  draw(1, "%hsi045", 0, 0, 358, 358);
  EXPECT_EQ(control("F", 1)->grab().toImage().convertToFormat(QImage::Format_RGB32), dial);
  // Qt keeps registered resources for the whole process. Left in place, this library could supply
  // pictures to the next test, which expects to find none.
  QResource::unregisterResource(UHM_PICTURE_LIBRARY);
}

TEST_F(QtKitTest, MissingLibraryPicturesAreNothingAndDrawNothing) {
  kit.openPictureLibrary((folder / "no-such-library").string());
  EXPECT_EQ(kit.loadPicture("%HSI000"), kNoPicture);
  kit.createForm({"F", "F", "", 100, 100, ""});
  add("F", controlAt(1, ControlKind::Canvas, 0, 0, 50, 50));
  // A picture control naming a picture that cannot be loaded is still created, and setting it to
  // no picture is accepted as well.
  add("F", controlAt(2, ControlKind::Picture, 60, 0, 11, 11, "%GRYLED"));
  kit.drawPicture("F", 1, kNoPicture, 0, 0, 50, 50);
  kit.setPicture("F", 2, kNoPicture);
  kit.refreshCanvas("F", 1);
  EXPECT_EQ(control("F", 1)->grab().toImage().pixel(10, 10), qRgb(0, 0, 0));
}

TEST_F(QtKitTest, ButtonsReportClicksAndPresses) {
  kit.createForm({"F", "F", "", 200, 100, ""});
  ControlSpec plain = controlAt(1070, ControlKind::Button, 0, 0, 50, 20, "Exit");
  ControlSpec held = controlAt(1351, ControlKind::Button, 60, 0, 50, 20, "CW");
  // Only this button asks for press events. Qt signals press and release for both, so the plain
  // one also shows that the kit holds them back unless asked.
  held.pressEvents = true;
  add("F", plain);
  add("F", held);

  auto* exit = qobject_cast<QPushButton*>(control("F", 1070));
  auto* cw = qobject_cast<QPushButton*>(control("F", 1351));
  ASSERT_NE(exit, nullptr);
  ASSERT_NE(cw, nullptr);
  // click() runs press, release and click before it returns, so no message loop is needed. One
  // event from "Exit" and three from "CW" make the four expected.
  exit->click();
  cw->click();
  // A held-down button reports its press, its release and then the click.
  ASSERT_EQ(client.events.size(), 4u);
  EXPECT_EQ(client.events[0].control, 1070);
  EXPECT_EQ(client.events[0].event, EventKind::Click);
  EXPECT_EQ(client.events[1].control, 1351);
  EXPECT_EQ(client.events[1].event, EventKind::Press);
  EXPECT_EQ(client.events[2].event, EventKind::Release);
  EXPECT_EQ(client.events[3].event, EventKind::Click);
  EXPECT_EQ(client.events[3].form, "F");
}

TEST_F(QtKitTest, LabelsButtonsAndListsHoldTheirText) {
  kit.createForm({"F", "F", "", 300, 200, ""});
  add("F", controlAt(1, ControlKind::Label, 0, 0, 100, 14, "waiting for data"));
  add("F", controlAt(2, ControlKind::MultiLineButton, 0, 20, 80, 34, "Turn Slaving|OFF (Free)"));
  add("F", controlAt(3, ControlKind::ListBox, 0, 60, 185, 40, "first line"));
  EXPECT_EQ(kit.text("F", 1), "waiting for data");
  EXPECT_EQ(kit.text("F", 2), "Turn Slaving|OFF (Free)");
  kit.setText("f", 1, "Comms from uHM lost!");
  EXPECT_EQ(kit.text("F", 1), "Comms from uHM lost!");
  for (int i = 0; i < 50; ++i)
    kit.addListLine("F", 3, "line " + std::to_string(i));
  kit.scrollListToEnd("F", 3);
  EXPECT_EQ(kit.listLineCount("F", 3), 51);
  // The oldest go first; the newest stay in order.
  kit.dropOldestListLines("F", 3, 48);
  auto* list = kit.formWidget("F")->findChild<QListWidget*>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "line 47");
  EXPECT_EQ(list->item(2)->text(), "line 49");
  // A line wider than the list is read whole in its tip.
  const std::string verdict =
      "12:00:01 Calibration: table good, residual 0.21 deg RMS, largest 0.48 deg at 212";
  kit.addListLine("F", 3, verdict);
  EXPECT_EQ(list->item(list->count() - 1)->toolTip().toStdString(), verdict);
  kit.dropOldestListLines("F", 3, 10);  // more than it holds
  EXPECT_EQ(kit.listLineCount("F", 3), 0);
  EXPECT_FALSE(kit.controlExists("F", 4));
  EXPECT_EQ(kit.text("F", 4), "");
}

TEST_F(QtKitTest, MessageBoxShowsWarningIconAndLineBreaks) {
  kit.createForm({"F", "F", "", 200, 100, ""});
  QString shownText;
  QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
  // Must be set before messageBox(), which does not return until the box is answered. The timer
  // fires inside the box's own loop, reads what is shown and clicks "Yes" to let the call return.
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shownText = box->text();
    shownIcon = box->icon();
    box->button(QMessageBox::Yes)->click();
  });
  const BoxAnswer answer =
      kit.messageBox("F", "{!}   Click 'Yes'||   Click 'No'", "COM port change", BoxButtons::YesNo);
  EXPECT_EQ(answer, BoxAnswer::Yes);
  // The leading "{!}" is taken off and becomes the warning icon. Each bar becomes a line break, so
  // two make an empty line; the spaces around them are kept.
  EXPECT_EQ(shownText, "   Click 'Yes'\n\n   Click 'No'");
  EXPECT_EQ(shownIcon, QMessageBox::Warning);
}

TEST_F(QtKitTest, TimersTickIntoTheClientWithTheMainWindow) {
  kit.createForm({"MAIN", "Main", "", 100, 100, ""});
  kit.startTimer(4, 10);
  // Ends the loop after 200 ms. One tick of timer 4 by then is enough, so the test does not depend
  // on how punctual the machine is.
  QTimer stop;
  stop.setSingleShot(true);
  QObject::connect(&stop, &QTimer::timeout, [] { QCoreApplication::exit(0); });
  stop.start(200);
  QApplication::exec();
  kit.stopTimer(4);
  ASSERT_FALSE(client.ticks.empty());
  // Ticks carry the handle of the main form, although startTimer() was given no form.
  EXPECT_EQ(client.ticks.front().first, kit.windowHandle("MAIN"));
  EXPECT_EQ(client.ticks.front().second, 4);
}

TEST_F(QtKitTest, UnloadingAFormTakesItsChildFormsAlong) {
  kit.createForm({"PARENT", "P", "", 100, 100, ""});
  kit.createForm({"CHILD", "C", "PARENT", 50, 50, ""});
  EXPECT_EQ(kit.formWidget("CHILD")->parentWidget(), kit.formWidget("PARENT"));
  // Qt deletes child windows with their parent, so the kit must forget CHILD as well; otherwise
  // its name would still stand for a window that is gone.
  kit.unloadForm("parent");
  EXPECT_FALSE(kit.formExists("PARENT"));
  EXPECT_FALSE(kit.formExists("CHILD"));
}

// The main window is disabled while System Setup is open over it; the data forms that were
// open beside it stay usable (closable, draggable, their buttons working), and a form the
// program disabled itself stays disabled when the main window comes back.
TEST_F(QtKitTest, DisablingAFormLeavesTheFormsOpenOverItAsTheyWere) {
  kit.createForm({"MAIN", "M", "", 200, 200, ""});
  kit.createForm({"DATA", "D", "MAIN", 100, 100, ""});
  kit.addControl("DATA", controlAt(1, ControlKind::Button, 0, 0, 40, 20, "OK"));
  // PAGE hangs on DATA and DATA on MAIN, so the check covers forms two levels down. Qt by itself
  // passes a widget's disabling on to its children, child windows included.
  kit.createForm({"PAGE", "P", "DATA", 50, 50, ""});
  kit.createForm({"HELD", "H", "MAIN", 50, 50, ""});
  kit.setFormEnabled("HELD", false);

  kit.setFormEnabled("MAIN", false);
  EXPECT_FALSE(kit.formWidget("MAIN")->isEnabled());
  EXPECT_TRUE(kit.formWidget("DATA")->isEnabled());
  EXPECT_TRUE(kit.controlWidget("DATA", 1)->isEnabled());
  EXPECT_TRUE(kit.formWidget("PAGE")->isEnabled());
  EXPECT_FALSE(kit.formWidget("HELD")->isEnabled());

  kit.createForm({"SETUP", "S", "MAIN", 100, 100, ""});  // opened over the disabled window
  EXPECT_TRUE(kit.formWidget("SETUP")->isEnabled());

  kit.setFormEnabled("MAIN", true);
  EXPECT_TRUE(kit.formWidget("MAIN")->isEnabled());
  EXPECT_TRUE(kit.controlWidget("DATA", 1)->isEnabled());
  // Enabling MAIN must not sweep HELD along: its own setFormEnabled() call still counts.
  EXPECT_FALSE(kit.formWidget("HELD")->isEnabled());
}

// A child form opens centred over its parent, and is then moved so that it lies on the screen
// with its caption: a large form over a parent in the screen's corner is not cut off.
TEST_F(QtKitTest, ChildFormsOpenCentredButWithinTheScreen) {
  kit.createForm({"MAIN", "M", "", 200, 200, ""});
  kit.placeForm("MAIN", 0, 0);
  const QRect area = kit.formWidget("MAIN")->screen()->availableGeometry();

  // Centred on a 200 by 200 parent at the corner, a 400 by 300 form would start about 100 pixels
  // left of the screen and 50 above it, so it has to be moved in.
  kit.createForm({"BIG", "B", "MAIN", 400, 300, ""});
  const QRect big = kit.formWidget("BIG")->geometry();
  EXPECT_GT(big.top(), area.top());  // room left for the caption above the client area
  EXPECT_GE(big.left(), area.left());
  EXPECT_TRUE(area.contains(big)) << big.x() << "," << big.y();

  // The opposite corner: centred here, the form would reach about 100 pixels past the right edge
  // and 50 past the bottom.
  kit.placeForm("MAIN", area.width() - 200, area.height() - 200);
  kit.createForm({"LOW", "L", "MAIN", 400, 300, ""});
  EXPECT_TRUE(area.contains(kit.formWidget("LOW")->geometry()))
      << kit.formWidget("LOW")->geometry().x() << "," << kit.formWidget("LOW")->geometry().y()
      << " in " << area.width() << "x" << area.height() << " main at "
      << kit.formWidget("MAIN")->frameGeometry().x() << ","
      << kit.formWidget("MAIN")->frameGeometry().y();

  // Where it fits, it stays centred over its parent.
  kit.placeForm("MAIN", (area.width() - 200) / 2, (area.height() - 200) / 2);
  kit.createForm({"SMALL", "S", "MAIN", 100, 60, ""});
  const QPoint parentCentre = kit.formWidget("MAIN")->frameGeometry().center();
  const QPoint childCentre = kit.formWidget("SMALL")->geometry().center();
  // The two pixels, summed over both directions, allow for rounding when a size is halved.
  EXPECT_LE((parentCentre - childCentre).manhattanLength(), 2);
}

// Exit with a form open on a form that is open on the main form: every window goes exactly once
// (AddressSanitizer would report a second delete), and the message loop ends with success.
TEST(QtKitExitTest, ExitWithAGrandchildFormOpenEndsCleanly) {
  // Builds its forms in start(), which run() calls, so that a main form exists and run() stays in
  // the message loop.
  struct ExitingClient final : KitClient {
    explicit ExitingClient(QtKit& k) : kit(k) {}
    void start() override {
      kit.createForm({"MAIN", "Main", "", 200, 200, ""});
      kit.createForm({"CHILD", "Child", "MAIN", 100, 100, ""});
      kit.createForm({"GRANDCHILD", "Grandchild", "CHILD", 50, 50, ""});
      kit.addControl("GRANDCHILD", controlAt(1, ControlKind::Button, 0, 0, 40, 20, "OK"));
      // Puts the unloading off until the loop is running and start() has returned, as it would be
      // with a user's click on "Exit".
      QTimer::singleShot(0, [this] {
        grandchildSatOnChild =
            kit.formWidget("GRANDCHILD")->parentWidget() == kit.formWidget("CHILD");
        // Unloading the main form also ends the loop, so run() returns 0 to the test.
        kit.unloadForm("MAIN");
        unloadedAll = !kit.formExists("CHILD") && !kit.formExists("GRANDCHILD");
      });
    }
    void designForm(std::string_view) override {}
    void formEvent(std::string_view, int, EventKind, int) override {}
    int timerTick(WindowHandle, int) override { return 1; }
    QtKit& kit;
    // Both results start as false, so the test fails if the timer's code never ran.
    bool grandchildSatOnChild = false;
    bool unloadedAll = false;
  };
  {
    QtKit kit;
    ExitingClient client(kit);
    EXPECT_EQ(kit.run(client), 0);
    EXPECT_TRUE(client.grandchildSatOnChild);
    EXPECT_TRUE(client.unloadedAll);
  }
  // Unloading the child alone leaves the main form; the kit's end takes the rest.
  {
    // This kit is never run. MAIN is still open at the closing brace, so the kit's destructor has
    // to remove it after CHILD and GRANDCHILD have already gone.
    QtKit kit;
    kit.createForm({"MAIN", "Main", "", 200, 200, ""});
    kit.createForm({"CHILD", "Child", "MAIN", 100, 100, ""});
    kit.createForm({"GRANDCHILD", "Grandchild", "CHILD", 50, 50, ""});
    kit.unloadForm("CHILD");
    EXPECT_TRUE(kit.formExists("MAIN"));
    EXPECT_FALSE(kit.formExists("GRANDCHILD"));
  }
}

}  // namespace
}  // namespace uhm
