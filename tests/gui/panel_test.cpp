// The real main window with the real pictures: after a uHM frame the dial and the big readout
// show the heading, pixel for pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <filesystem>

#include "app/app_client.h"
#include "app/shutdown.h"
#include "app/timer_hook.h"
#include "core/app.h"
#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "display/readouts.h"
#include "fake_clock.h"
#include "fake_ports.h"
#include "frames.h"
#include "platform/qt_kit.h"

namespace uhm {
namespace {

QImage libraryPicture(const char* name) {
  return QImage(QString(":/gaugepix/%1.png").arg(name)).convertToFormat(QImage::Format_RGB32);
}

// True when the region of `shown` at (x, y) has exactly the pixels of `picture`'s region.
bool samePixels(const QImage& shown, int x, int y, const QImage& picture, const QRect& region) {
  for (int py = region.top(); py <= region.bottom(); ++py) {
    for (int px = region.left(); px <= region.right(); ++px) {
      if (shown.pixel(x + px, y + py) != picture.pixel(px, py)) return false;
    }
  }
  return true;
}

// The main window on the real kit, over fake ports and a fake clock.
class PanelTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(home); }

  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("uhmnav-panel-" + std::to_string(::getpid()));
  QtKit kit;
  test::FakePorts ports;
  test::FakeClock clock;
  std::unique_ptr<App> app = std::make_unique<App>(
      kit, ports, clock,
      Paths::under(home, std::filesystem::path(UHM_PICTURE_LIBRARY).parent_path()));
  AppClient client{*app};
};

TEST_F(PanelTest, UhmHeadingAppearsOnTheDialAndTheBigReadout) {
  QImage dial;
  QImage readout;
  QTimer::singleShot(0, [&] {
    app->settings.headingSmoothing = 0;
    ports.feedSensor(test::makeFrame(0xA0, {0xAE, 0x33}));  // 13230: 132.30 degrees
    onTimer(*app, 4);                                       // receive and decode
    onTimer(*app, 3);                                       // draw
    QWidget* main = kit.formWidget(kMainForm);
    for (QWidget* child : main->findChildren<QWidget*>()) {
      if (child->geometry() == QRect(221, 100, 358, 358)) dial = child->grab().toImage();
      if (child->geometry() == QRect(324, 40, 150, 47)) readout = child->grab().toImage();
    }
    shutdown(*app);
  });
  EXPECT_EQ(kit.run(client), 0);

  ASSERT_FALSE(dial.isNull());
  ASSERT_FALSE(readout.isNull());
  EXPECT_FLOAT_EQ(app->state.heading, 132.3f);
  dial = dial.convertToFormat(QImage::Format_RGB32);
  readout = readout.convertToFormat(QImage::Format_RGB32);
  // The centre of the dial (the H flag may cover its upper-left corner).
  EXPECT_TRUE(samePixels(dial, 0, 0, libraryPicture("HSI132"), QRect(100, 100, 200, 200)));
  EXPECT_FALSE(samePixels(dial, 0, 0, libraryPicture("HSI133"), QRect(100, 100, 200, 200)));
  // "132.3" in yellow, a magnetic heading from the frame that brought it: three big digits
  // (each covered by the next in its last column), the point and the small tenths.
  EXPECT_EQ(app->state.headingState, HeadingState::Magnetic);
  EXPECT_TRUE(samePixels(readout, 0, 0, libraryPicture("DBY1"), QRect(0, 0, 38, 47)));
  EXPECT_TRUE(samePixels(readout, 38, 0, libraryPicture("DBY3"), QRect(0, 0, 38, 47)));
  EXPECT_TRUE(samePixels(readout, 76, 0, libraryPicture("DBY2"), QRect(0, 0, 39, 47)));
  EXPECT_TRUE(samePixels(readout, 115, 0, libraryPicture("DBYD"), QRect(0, 0, 11, 47)));
  EXPECT_TRUE(samePixels(readout, 128, 20, libraryPicture("DSY3"), QRect(0, 0, 19, 23)));
}

// The big heading readout draws only from its first changed digit on: after any sequence of
// headings and colours it must show exactly what drawing every picture would have shown.
TEST_F(PanelTest, BigReadoutDrawnInPartsEqualsItDrawnWhole) {
  struct Step {
    GlyphColour colour;
    float heading;
  };
  const Step kSteps[] = {
      {GlyphColour::Yellow, 0.0f},     {GlyphColour::Yellow, 0.1f},
      {GlyphColour::Yellow, 9.9f},     {GlyphColour::Yellow, 10.0f},
      {GlyphColour::Yellow, 99.9f},    {GlyphColour::Yellow, 100.0f},
      {GlyphColour::Yellow, 118.7f},   {GlyphColour::Red, 118.7f},
      {GlyphColour::Red, 181.1f},      {GlyphColour::Green, 359.9f},
      {GlyphColour::Green, 0.0f},      {GlyphColour::LightGrey, 5.3f},
      {GlyphColour::LightGrey, 55.3f}, {GlyphColour::LightGrey, 50.3f},
  };
  int compared = 0;
  QTimer::singleShot(0, [&] {
    QWidget* readout = nullptr;
    for (QWidget* child : kit.formWidget(kMainForm)->findChildren<QWidget*>()) {
      if (child->geometry() == QRect(324, 40, 150, 47)) readout = child;
    }
    ASSERT_NE(readout, nullptr);
    for (const Step& step : kSteps) {
      const auto draw = [&] {
        drawBigReadout(*app, HeadingReadout, step.colour, SignStyle::Magnitude, Fill::Zeros,
                       step.heading);
        return readout->grab().toImage().convertToFormat(QImage::Format_RGB32);
      };
      const QImage inParts = draw();
      app->views.readouts.bigHeading.valid = false;
      EXPECT_EQ(inParts, draw()) << step.heading;
      ++compared;
    }
    shutdown(*app);
  });
  EXPECT_EQ(kit.run(client), 0);
  EXPECT_EQ(compared, static_cast<int>(std::size(kSteps)));
}

}  // namespace
}  // namespace uhm
