// On a screen of two device pixels a unit (this test program sets QT_SCALE_FACTOR=2 before its
// application starts): the kit shows the pictures of the library drawn at two pixels a unit,
// pixel for pixel, while forms, controls, outlines and lines keep their places in units; without
// that library it shows the unit pictures enlarged. And the whole program comes up so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QResource>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "app/app_client.h"
#include "core/app.h"
#include "core/form_names.h"
#include "platform/palette.h"
#include "platform/qt_kit.h"
#include "platform/qt_picture_store.h"
#include "platform/qt_serial_ports.h"
#include "platform/system_clock.h"
#include "pseudo_terminal.h"

namespace uhm {
namespace {

namespace fs = std::filesystem;

QImage rgb(const QImage& image) {
  QImage converted = image.convertToFormat(QImage::Format_RGB32);
  converted.setDevicePixelRatio(1.0);  // compared pixel for pixel
  return converted;
}

QImage libraryPicture(const char* folder, const char* name) {
  return rgb(QImage(QString(":/%1/%2.png").arg(folder, name)));
}

QImage grabbed(QWidget* widget) {
  return rgb(widget->grab().toImage());
}

// The region outside the key colour of a picture, a pixel at a time.
QRegion insideOf(const QImage& picture) {
  return QRegion(QPixmap::fromImage(picture).createMaskFromColor(QColor::fromRgb(kShapeKeyColour),
                                                                 Qt::MaskInColor));
}

class SharpScreenTest : public ::testing::Test {
 protected:
  // The libraries the expected pictures come from (each kit opens its own as well).
  static void SetUpTestSuite() {
    ASSERT_TRUE(QResource::registerResource(UHM_PICTURE_LIBRARY));
    ASSERT_TRUE(QResource::registerResource(UHM_PICTURE_LIBRARY "@2x"));
  }
  static void TearDownTestSuite() {
    QResource::unregisterResource(UHM_PICTURE_LIBRARY);
    QResource::unregisterResource(UHM_PICTURE_LIBRARY "@2x");
  }
  void SetUp() override {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "the test program sets QT_SCALE_FACTOR=2";
    folder = fs::temp_directory_path() / ("uhmnav-sharp-" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Loads a picture, draws part of it (in units) on a canvas and lets it go.
  void draw(QtKit& kit, int canvas, const char* name, int x, int y, int width, int height) {
    const PictureHandle picture = kit.loadPicture(name);
    ASSERT_NE(picture, kNoPicture) << name;
    kit.drawPicture("F", canvas, picture, x, y, width, height);
    kit.freePicture(picture);
    kit.refreshCanvas("F", canvas);
  }

  fs::path folder;
};

TEST_F(SharpScreenTest, AShapedFormShowsTheSharperPicturesPixelForPixelAndKeepsItsUnits) {
  QtKit kit;
  kit.openPictureLibrary(UHM_PICTURE_LIBRARY);
  ASSERT_TRUE(kit.createForm({"F", "F", "", 800, 600, "%UHMNAVBK"}));
  kit.addControl("F", controlAt(1, ControlKind::Canvas, 215, 95, 358, 358));
  kit.addControl("F", controlAt(2, ControlKind::Picture, 62, 371, 11, 11, "%GRNLED"));
  draw(kit, 1, "%hsi045", 0, 0, 358, 358);
  draw(kit, 1, "%hsiflag", 21, 55, 60, 75);  // the flag's top-left 60 × 75 units
  kit.drawLine("F", 1, 0, 200, 357, 200, 14);

  // The dial, its flag and the line, as they are at two pixels a unit.
  QImage expected = libraryPicture("gaugepix@2x", "HSI045");
  {
    QPainter painter(&expected);
    painter.drawImage(42, 110, libraryPicture("gaugepix@2x", "HSIFLAG"), 0, 0, 120, 150);
    painter.fillRect(0, 400, 716, 2, QColor::fromRgb(paletteRgb(14)));
  }
  QWidget* canvas = kit.controlWidget("F", 1);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->geometry(), QRect(215, 95, 358, 358));
  EXPECT_EQ(grabbed(canvas), expected);
  QWidget* lamp = kit.controlWidget("F", 2);
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->geometry(), QRect(62, 371, 11, 11));
  const QImage sharpLamp = libraryPicture("gaugepix@2x", "GRNLED");
  ASSERT_EQ(sharpLamp.size(), QSize(22, 22));
  EXPECT_EQ(grabbed(lamp), sharpLamp);

  // The background behind the controls, and the outline the unit picture gives, unit for unit.
  QWidget* window = kit.formWidget("F");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size(), QSize(800, 600));
  const QImage form = grabbed(window);
  ASSERT_EQ(form.size(), QSize(1600, 1200));
  const QRect band(40, 20, 1520, 160);  // inside the outline, clear of both controls
  EXPECT_EQ(form.copy(band), libraryPicture("gaugepix@2x", "UHMNAVBK").copy(band));
  EXPECT_EQ(window->mask(), insideOf(libraryPicture("gaugepix", "UHMNAVBK")));
}

// Pictures, whole or in part, from the library (two pixels a unit) or from a file (one), land
// where the program puts them and as large, in units.
TEST_F(SharpScreenTest, APictureOrAPartOfItLandsInUnitsWhateverItsDensity) {
  QImage plain(16, 12, QImage::Format_RGB32);  // every pixel its own colour
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x)
      plain.setPixel(x, y, qRgb(10 * x, 20 * y, 200));
  }
  const fs::path file = folder / "plain.png";
  ASSERT_TRUE(plain.save(QString::fromStdString(file.string())));
  const QImage flag = libraryPicture("gaugepix@2x", "HSIFLAG");  // 60 × 75 units
  struct Case {
    std::string name;
    QRect units;      // where on the canvas, and how much of the picture
    QImage expected;  // those units at two pixels each
  };
  const Case cases[] = {
      {"%hsiflag", {4, 6, 60, 75}, flag},
      {"%hsiflag", {4, 6, 25, 30}, flag.copy(0, 0, 50, 60)},
      {file.string(), {3, 7, 16, 12}, plain.scaled(32, 24)},
      {file.string(), {3, 7, 9, 5}, plain.copy(0, 0, 9, 5).scaled(18, 10)},
  };
  for (const Case& c : cases) {
    QtKit kit;
    kit.openPictureLibrary(UHM_PICTURE_LIBRARY);
    ASSERT_TRUE(kit.createForm({"F", "F", "", 100, 100, ""}));
    kit.addControl("F", controlAt(1, ControlKind::Canvas, 0, 0, 80, 90));
    kit.clearCanvas("F", 1, 0);
    draw(kit, 1, c.name.c_str(), c.units.x(), c.units.y(), c.units.width(), c.units.height());
    QImage expected(160, 180, QImage::Format_RGB32);
    expected.fill(Qt::black);
    QPainter(&expected).drawImage(2 * c.units.x(), 2 * c.units.y(), c.expected);
    EXPECT_EQ(grabbed(kit.controlWidget("F", 1)), expected) << c.name << " " << c.units.width();
  }
}

// A one-unit line covers the same units as on a screen of one pixel a unit, ends included: a
// progress bar's bins meet, and the first one is whole.
TEST_F(SharpScreenTest, LinesOnACanvasCoverTheSameUnitsAsAtOnePixelAUnit) {
  QtKit kit;
  kit.openPictureLibrary(UHM_PICTURE_LIBRARY);
  ASSERT_TRUE(kit.createForm({"F", "F", "", 40, 120, ""}));
  kit.addControl("F", controlAt(1, ControlKind::Canvas, 0, 0, 20, 110));
  kit.clearCanvas("F", 1, 0);
  kit.drawLine("F", 1, 0, 100, 0, 98, 15);
  kit.drawLine("F", 1, 1, 100, 1, 98, 15);
  const CanvasPoint corner[] = {{8, 10}, {12, 10}, {12, 14}};
  kit.drawPolyline("F", 1, corner, 15);
  kit.refreshCanvas("F", 1);

  std::set<std::pair<int, int>> lit;
  for (const int y : {98, 99, 100}) {
    lit.insert({0, y});
    lit.insert({1, y});
  }
  for (int i = 0; i < 5; ++i) {
    lit.insert({8 + i, 10});
    lit.insert({12, 10 + i});
  }
  const QImage shown = grabbed(kit.controlWidget("F", 1));
  ASSERT_EQ(shown.size(), QSize(40, 220));
  const QRgb white = 0xFF000000u | paletteRgb(15);
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const bool wanted = lit.contains({x / 2, y / 2});
      ASSERT_EQ(shown.pixel(x, y), wanted ? white : qRgb(0, 0, 0)) << x << ", " << y;
    }
  }
}

// An installation without the sharper library shows the unit pictures, each unit two pixels
// square, rather than nothing.
TEST_F(SharpScreenTest, WithoutTheSharperLibraryTheUnitPicturesAreShownEnlarged) {
  const fs::path library = folder / "gaugepix";
  fs::copy_file(UHM_PICTURE_LIBRARY, library);
  QtKit kit;
  kit.openPictureLibrary(library.string());
  ASSERT_TRUE(kit.createForm({"F", "F", "", 400, 400, ""}));
  kit.addControl("F", controlAt(1, ControlKind::Canvas, 0, 0, 358, 358));
  draw(kit, 1, "%hsi045", 0, 0, 358, 358);
  const QImage unit = libraryPicture("gaugepix", "HSI045");
  const QImage shown = grabbed(kit.controlWidget("F", 1));
  ASSERT_EQ(shown.size(), QSize(716, 716));
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x)
      ASSERT_EQ(shown.pixel(x, y), unit.pixel(x / 2, y / 2)) << x << ", " << y;
  }
  QResource::unregisterResource(QString::fromStdString(library.string()));
}

// The whole program on real widgets, kept at night from its last run: its panel is drawn from
// the sharper library in night colours, and nothing of the key colour shows inside the window's
// outline.
TEST_F(SharpScreenTest, TheWholePanelComesUpSharpAndAtNight) {
  const fs::path home = folder / "home";
  fs::create_directories(home / "Configs");
  std::ofstream(home / "Configs" / "display.cfg") << "palette = night\n";
  test::PseudoTerminal sensor;
  ASSERT_TRUE(sensor.ok());
  std::ofstream(home / "Configs" / "serialports.cfg") << "COM1=" << sensor.devicePath() << "\n";
  const fs::path bin = fs::path(UHM_PICTURE_LIBRARY).parent_path();
  QtKit kit;
  QtSerialPorts ports;
  SystemClock clock;
  auto app = std::make_unique<App>(kit, ports, clock, Paths::under(home, bin));
  AppClient client(*app);

  QImage panel;
  QRegion outline;
  QTimer::singleShot(1000, [&] {
    QWidget* main = kit.formWidget(kMainForm);
    panel = grabbed(main);
    outline = main->mask();
    for (QPushButton* button : main->findChildren<QPushButton*>()) {
      if (button->text() == "Exit") button->click();
    }
  });
  EXPECT_EQ(kit.run(client), 0);
  app.reset();

  ASSERT_EQ(panel.size(), QSize(1600, 1200));
  QImage background = libraryPicture("gaugepix@2x", "UHMNAVBK");
  mapPictureColours(background, DisplayPalette::Night);
  const QRect title(24, 20, 200, 30);  // "uHM NAVIGATION", clear of every control
  EXPECT_EQ(panel.copy(title), background.copy(title));
  int keyInside = 0;
  for (int y = 0; y < panel.height(); ++y) {
    for (int x = 0; x < panel.width(); ++x) {
      if (outline.contains(QPoint(x / 2, y / 2)) &&
          (panel.pixel(x, y) & 0xFFFFFFu) == kShapeKeyColour)
        ++keyInside;
    }
  }
  EXPECT_EQ(keyInside, 0);
}

}  // namespace
}  // namespace uhm
