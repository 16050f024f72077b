// The display palettes on real widgets and the real picture library: at night nothing on the
// screen has more green or blue than red, or more than a quarter of full brightness; at dusk
// every picture is the day picture at half brightness; and a picture a handle holds follows
// the palette without being loaded again.
#include "platform/display_palette.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QResource>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/app_client.h"
#include "core/app.h"
#include "core/form_names.h"
#include "platform/qt_kit.h"
#include "platform/qt_picture_store.h"
#include "platform/qt_serial_ports.h"
#include "platform/system_clock.h"
#include "pseudo_terminal.h"

namespace uhm {
namespace {

// A little above the ceiling: a text's or a line's smoothing may round a shade up by one.
constexpr int kNightLimit = static_cast<int>(kNightRedCeiling) + 1;

// The first pixel that is not a night colour, as text; empty when there is none. Pixels of the
// key colour lie outside a shaped window and are never seen.
std::string firstDaylight(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb p = row[x];
      if ((p & 0xFFFFFFu) == kShapeKeyColour) continue;
      if (qGreen(p) > qRed(p) || qBlue(p) > qRed(p) || qRed(p) > kNightLimit) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is rgb(" +
               std::to_string(qRed(p)) + ", " + std::to_string(qGreen(p)) + ", " +
               std::to_string(qBlue(p)) + ")";
      }
    }
  }
  return {};
}

class DisplayPaletteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(QResource::registerResource(UHM_PICTURE_LIBRARY)) << UHM_PICTURE_LIBRARY;
  }
  static void TearDownTestSuite() { QResource::unregisterResource(UHM_PICTURE_LIBRARY); }
};

TEST_F(DisplayPaletteTest, EveryLibraryPictureAtNightIsRedOnBlackAndAtDuskHalfAsBright) {
  QtPictureStore day;
  QtPictureStore dusk;
  dusk.setPalette(DisplayPalette::Dusk);
  QtPictureStore night;
  night.setPalette(DisplayPalette::Night);
  const QStringList names = QDir(":/gaugepix").entryList(QDir::Files);
  ASSERT_GT(names.size(), 1000);
  for (const QString& file : names) {
    const std::string name = "%" + file.chopped(4).toStdString();  // without ".png"
    const PictureHandle atDay = day.load(name);
    const PictureHandle atDusk = dusk.load(name);
    const PictureHandle atNight = night.load(name);
    ASSERT_NE(atNight, kNoPicture) << name;
    EXPECT_EQ(firstDaylight(*night.image(atNight)), "") << name;
    const QImage dayImage = day.image(atDay)->convertToFormat(QImage::Format_RGB32);
    const QImage duskImage = dusk.image(atDusk)->convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(dayImage.size(), duskImage.size()) << name;
    for (int y = 0; y < dayImage.height(); y += 7) {
      for (int x = 0; x < dayImage.width(); x += 7) {
        const QRgb d = dayImage.pixel(x, y);
        if ((d & 0xFFFFFFu) == kShapeKeyColour) continue;
        ASSERT_EQ(duskImage.pixel(x, y) & 0xFFFFFFu, mapColour(DisplayPalette::Dusk, d) & 0xFFFFFFu)
            << name << " at " << x << ", " << y;
      }
    }
    day.free(atDay);
    dusk.free(atDusk);
    night.free(atNight);
  }
}

TEST_F(DisplayPaletteTest, AHeldPictureFollowsThePaletteUnderTheSameHandle) {
  QtPictureStore store;
  const PictureHandle dial = store.load("%hsi045");
  ASSERT_NE(dial, kNoPicture);
  const QRgb before = store.image(dial)->pixel(179, 20);
  store.setPalette(DisplayPalette::Night);
  ASSERT_NE(store.image(dial), nullptr);
  EXPECT_EQ(firstDaylight(*store.image(dial)), "");
  EXPECT_EQ(store.image(dial)->pixel(179, 20) & 0xFFFFFFu,
            mapColour(DisplayPalette::Night, before) & 0xFFFFFFu);
  store.setPalette(DisplayPalette::Day);
  EXPECT_EQ(store.image(dial)->pixel(179, 20), before);
}

// A warning at night: its text, its button and the style's own warning sign are red on black.
TEST_F(DisplayPaletteTest, AMessageBoxAtNightIsRedOnBlackIconAndAll) {
  QtKit kit;
  ASSERT_TRUE(kit.createForm({"F", "F", "", 200, 100, ""}));
  kit.setDisplayPalette(DisplayPalette::Night);
  std::string shown = "not shown";
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = firstDaylight(box->grab().toImage());
    box->button(QMessageBox::Ok)->click();
  });
  static_cast<void>(
      kit.messageBox("F", "{!}The port could not be opened!", "Warning", BoxButtons::Ok));
  EXPECT_EQ(shown, "");
}

// A picture on a disabled form (the panel behind System Setup) stays in the palette's hue at
// night: the style does not grey it.
TEST_F(DisplayPaletteTest, ADisabledPictureAtNightStaysRed) {
  QtKit kit;
  ASSERT_TRUE(kit.createForm({"F", "F", "", 200, 100, ""}));
  ControlSpec lamp;
  lamp.id = 1;
  lamp.kind = ControlKind::Picture;
  lamp.left = lamp.top = 10;
  lamp.width = lamp.height = 11;
  lamp.text = "%GrnLed";
  kit.addControl("F", lamp);
  kit.setDisplayPalette(DisplayPalette::Night);
  kit.setFormEnabled("F", false);
  const QImage shown = kit.formWidget("F")->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int greyish = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb p = shown.pixel(x, y);
      if (qGreen(p) > 4 || qBlue(p) > 4) ++greyish;
    }
  }
  EXPECT_EQ(greyish, 0);
}

// A file dialog at night: Qt's own, in the palette, its file, folder and toolbar icons too.
TEST_F(DisplayPaletteTest, ASaveDialogAtNightIsRedOnBlackIconsAndAll) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("uhm-night-dialog-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "Tables");
  std::ofstream(folder / "table.LUT") << "x";
  std::ofstream(folder / "card.pdf") << "x";
  QtKit kit;
  ASSERT_TRUE(kit.createForm({"F", "F", "", 200, 100, ""}));
  kit.setDisplayPalette(DisplayPalette::Night);
  std::string shown = "not shown";
  QTimer::singleShot(300, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    // Qt draws a text caret by inverting what lies under it, whatever the palette: a
    // line, blinking, that no palette reaches. The rest of the dialog is checked.
    QImage grabbed = dialog->grab().toImage();
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
      const QRect caret =
          edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().adjusted(-1, -1, 1, 1);
      QPainter blank(&grabbed);
      blank.fillRect(QRect(edit->mapTo(dialog, caret.topLeft()), caret.size()), Qt::black);
    }
    shown = firstDaylight(grabbed);
    QMetaObject::invokeMethod(dialog, "reject");
  });
  FileDialogSpec saving;
  saving.title = "Save Look-up Table";
  saving.startFolder = folder.string();
  saving.filters = "Look-up Tables (*.lut)|*.lut|All Files (*.*)|*.*";
  saving.defaultExtension = "LUT";
  EXPECT_FALSE(kit.saveFileDialog("F", saving));
  EXPECT_EQ(shown, "");
  std::filesystem::remove_all(folder);
}

// The whole program on real widgets: started in the day palette, its palette button pressed
// twice. The panel on screen, widgets, texts and pictures together, is then a night panel, as is
// the System Setup form opened after it, and the choice is kept for the next run.
TEST_F(DisplayPaletteTest, TheWholePanelAtNightAfterThePaletteButton) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("uhmnav-night-" + std::to_string(::getpid()));
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home / "Configs");
  test::PseudoTerminal sensor;
  ASSERT_TRUE(sensor.ok());
  std::ofstream(home / "Configs" / "serialports.cfg") << "COM1=" << sensor.devicePath() << "\n";
  const std::filesystem::path bin = std::filesystem::path(UHM_PICTURE_LIBRARY).parent_path();
  QtKit kit;
  QtSerialPorts ports;
  SystemClock clock;
  auto app = std::make_unique<App>(kit, ports, clock, Paths::under(home, bin));
  AppClient client(*app);

  std::string dayPanel;
  std::string nightPanel;
  std::string nightSetup = "not shown";
  std::vector<std::string> captions;
  std::vector<std::string> keyCaptions;
  std::string nightIcon = "not seen";
  const auto paletteButton = [&]() -> QPushButton* {
    for (QPushButton* button : kit.formWidget(kMainForm)->findChildren<QPushButton*>()) {
      const QString text = button->text();
      if (text == "Day" || text == "Dusk" || text == "Night") return button;
    }
    return nullptr;
  };
  QTimer::singleShot(1000, [&] {
    QWidget* main = kit.formWidget(kMainForm);
    dayPanel = firstDaylight(main->grab().toImage());
    QPushButton* button = paletteButton();
    ASSERT_NE(button, nullptr);
    captions.push_back(button->text().toStdString());
    button->click();
    captions.push_back(button->text().toStdString());
    button->click();
    captions.push_back(button->text().toStdString());
  });
  // A display tick or two later the canvases are drawn again in the night colours; then the
  // System Setup form, every kind of control on it, opens in them.
  QTimer::singleShot(1500, [&] {
    QWidget* main = kit.formWidget(kMainForm);
    nightPanel = firstDaylight(main->grab().toImage());
    nightIcon = firstDaylight(main->windowIcon().pixmap(32, 32).toImage());
    for (QPushButton* button : main->findChildren<QPushButton*>()) {
      if (button->text() == "Setup") button->click();
    }
  });
  QTimer::singleShot(2000, [&] {
    QWidget* setup = kit.formWidget(kSetupForm);
    ASSERT_NE(setup, nullptr);
    nightSetup = firstDaylight(setup->grab().toImage());
    // F9 on System Setup, the main window disabled behind it: round the three palettes.
    for (int press = 0; press < 3; ++press) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
      QApplication::sendEvent(setup, &key);
      keyCaptions.push_back(paletteButton()->text().toStdString());
    }
    for (QPushButton* button : setup->findChildren<QPushButton*>()) {
      if (button->text() == "Close Window") button->click();
    }
  });
  QTimer::singleShot(2300, [&] {
    for (QPushButton* button : kit.formWidget(kMainForm)->findChildren<QPushButton*>()) {
      if (button->text() == "Exit") button->click();
    }
  });
  EXPECT_EQ(kit.run(client), 0);
  const std::optional<std::string> kept = [&]() -> std::optional<std::string> {
    std::ifstream file(home / "Configs" / "display.cfg");
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
  }();
  std::filesystem::remove_all(home);

  EXPECT_NE(dayPanel, "");  // the day panel is anything but red on black
  EXPECT_EQ(captions, (std::vector<std::string>{"Day", "Dusk", "Night"}));
  EXPECT_EQ(nightPanel, "");
  EXPECT_EQ(nightSetup, "");
  EXPECT_EQ(nightIcon, "");
  EXPECT_EQ(keyCaptions, (std::vector<std::string>{"Day", "Dusk", "Night"}));
  ASSERT_TRUE(kept);
  EXPECT_NE(kept->find("\npalette = night\n"), std::string::npos) << *kept;
}

}  // namespace
}  // namespace uhm
