// The built image library: every picture there at its size and encoding, found whatever the
// case of its name, and showing what it means; and the same library drawn at two pixels a unit
// for high-density screens, picture for picture the same drawing, outlines unit for unit.
#include <gtest/gtest.h>

#include <QImage>
#include <QResource>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "picture_catalogue.h"
#include "platform/kit.h"
#include "platform/qt_kit.h"

namespace uhm {
namespace {

class PictureLibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(QResource::registerResource(UHM_PICTURE_LIBRARY)) << UHM_PICTURE_LIBRARY;
  }
  static QImage picture(const char* name) {
    return QImage(QString(":/gaugepix/%1.png").arg(name)).convertToFormat(QImage::Format_RGB32);
  }
  static bool yellowish(QRgb c) { return qRed(c) > 200 && qGreen(c) > 170 && qBlue(c) < 90; }
  static bool blueish(QRgb c) { return qBlue(c) > qRed(c) + 60; }
  static bool reddish(QRgb c) { return qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110; }
  // Sum of positions of yellow pixels in a region: where the yellow N sits.
  static QPointF yellowCentre(const QImage& image, const QRect& region) {
    double x = 0, y = 0;
    int n = 0;
    for (int py = region.top(); py <= region.bottom(); ++py) {
      for (int px = region.left(); px <= region.right(); ++px) {
        if (yellowish(image.pixel(px, py))) {
          x += px;
          y += py;
          ++n;
        }
      }
    }
    return n == 0 ? QPointF(-1, -1) : QPointF(x / n, y / n);
  }
  // First row, from the top, where a column turns from sky to ground.
  static int horizonAt(const QImage& image, int x) {
    for (int y = 10; y < 190; ++y) {
      if (!blueish(image.pixel(x, y)) && blueish(image.pixel(x, y - 1))) return y;
    }
    return -1;
  }
};

TEST_F(PictureLibraryTest, EveryPictureIsThereAtItsSizeAndEncoding) {
  for (const auto& entry : pictures::pictureCatalogue()) {
    const QImage image(QString(":/gaugepix/%1.png").arg(QString::fromStdString(entry.name)));
    ASSERT_FALSE(image.isNull()) << entry.name;
    EXPECT_EQ(image.width(), entry.width) << entry.name;
    EXPECT_EQ(image.height(), entry.height) << entry.name;
    const bool palette = image.format() == QImage::Format_Indexed8;
    EXPECT_EQ(palette, entry.encoding == pictures::Encoding::Palette8) << entry.name;
  }
  EXPECT_EQ(QImage(":/gaugepix/UHMICON.png").size(), QSize(48, 48));
}

TEST_F(PictureLibraryTest, NamesAreFoundWhateverTheirCase) {
  QtKit kit;
  kit.openPictureLibrary(UHM_PICTURE_LIBRARY);
  for (const char* name : {"%hsi000", "%HSI000", "%Hsi000", "%uMKCal01", "%GryLed"}) {
    const PictureHandle handle = kit.loadPicture(name);
    EXPECT_NE(handle, kNoPicture) << name;
    kit.freePicture(handle);
  }
  EXPECT_EQ(kit.loadPicture("%NOSUCHPICTURE"), kNoPicture);
}

TEST_F(PictureLibraryTest, CompassCardTurnsWithTheHeading) {
  const QImage north = picture("HSI000");
  const QImage east = picture("HSI090");
  const QPointF nAtTop = yellowCentre(north, QRect(140, 30, 80, 70));
  EXPECT_NEAR(nAtTop.x(), 179, 6);
  const QPointF nOnLeft = yellowCentre(east, QRect(30, 140, 70, 80));
  EXPECT_NEAR(nOnLeft.y(), 179, 6);
  // On HSI090 the yellow at the top is the E; the index marks stay put.
  EXPECT_NEAR(yellowCentre(east, QRect(140, 30, 80, 70)).x(), 179, 6);
  EXPECT_EQ(north.pixel(179, 12), east.pixel(179, 12));
  EXPECT_EQ(north.pixel(0, 0), east.pixel(0, 0));
}

TEST_F(PictureLibraryTest, PitchAndRollMoveTheHorizonTheRightWay) {
  // Columns clear of the scale, the reference marks and the aircraft symbol.
  EXPECT_NEAR(horizonAt(picture("P000"), 30), 100, 2);
  EXPECT_GT(horizonAt(picture("PU60"), 30), 150);  // nose up: horizon below the centre
  const QImage down = picture("PD60");
  EXPECT_FALSE(blueish(down.pixel(30, 60)));  // nose down: ground above the centre
  EXPECT_NEAR(horizonAt(picture("R000"), 40), horizonAt(picture("R000"), 160), 1);
  const QImage clockwise = picture("RC30");
  EXPECT_LT(horizonAt(clockwise, 160), horizonAt(clockwise, 40) - 20);  // right side higher
  const QImage anticlockwise = picture("RA30");
  EXPECT_GT(horizonAt(anticlockwise, 160), horizonAt(anticlockwise, 40) + 20);
}

TEST_F(PictureLibraryTest, HeaveBallTravelsFromZero) {
  // The middle of the red in the bar's centre column, leaving out the fixed red mark.
  const auto ballCentre = [](const QImage& bar) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < bar.height(); ++y) {
      if ((y < 59 || y > 63) && reddish(bar.pixel(9, y))) {
        sum += y;
        ++count;
      }
    }
    return count == 0 ? -100.0 : sum / count;
  };
  EXPECT_LE(ballCentre(picture("HVD80")), 5);         // at the top edge
  EXPECT_NEAR(ballCentre(picture("HVD00")), 81, 2);   // centred 81 pixels down
  EXPECT_NEAR(ballCentre(picture("HVU40")), 121, 2);  // at the bottom edge
}

TEST_F(PictureLibraryTest, GlyphsSitOnBlack) {
  for (const char* name : {"DBG8", "DSY8", "DBWX", "DSBC", "DSRD", "DBOM", "DSPP"}) {
    const QImage glyph = picture(name);
    EXPECT_EQ(glyph.pixel(0, 0), qRgb(0, 0, 0)) << name;
    EXPECT_EQ(glyph.pixel(glyph.width() - 1, glyph.height() - 1), qRgb(0, 0, 0)) << name;
  }
  const QImage blank = picture("DBWX");
  for (int y = 0; y < blank.height(); ++y) {
    for (int x = 0; x < blank.width(); ++x)
      ASSERT_EQ(blank.pixel(x, y), qRgb(0, 0, 0));
  }
  const QImage eight = picture("DBY8");
  EXPECT_TRUE(yellowish(eight.pixel(20, 4 + 2)));  // the top segment is lit
}

TEST_F(PictureLibraryTest, MainBackgroundIsShapedByTheKeyColour) {
  const QImage panel = picture("UHMNAVBK");
  EXPECT_EQ(panel.pixel(0, 0), qRgb(107, 8, 107));
  EXPECT_EQ(panel.pixel(799, 599), qRgb(107, 8, 107));
  EXPECT_NE(panel.pixel(400, 300), qRgb(107, 8, 107));
  // A lamp sits seamlessly: its corner has the colour of the panel beside it.
  EXPECT_EQ(picture("GRNLED").pixel(0, 0), panel.pixel(62, 371));
  EXPECT_EQ(picture("HSI200").pixel(0, 0), panel.pixel(215, 95));
  EXPECT_EQ(picture("P000").pixel(0, 0), panel.pixel(8, 135));
}

// The mean difference of the channels, out of 255, between a unit picture and a sharper one
// brought down to its size, the sharper one looked at `dx`, `dy` units away: the same drawing
// differs only in its smoothing, and least where it is not moved.
double meanDifference(const QImage& unit, const QImage& sharper, int dx = 0, int dy = 0) {
  const QImage a = unit.convertToFormat(QImage::Format_RGB32);
  const QImage b = sharper.scaled(unit.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
  long long sum = 0;
  long long count = 0;
  for (int y = std::max(0, -dy); y < std::min(a.height(), a.height() - dy); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y + dy));
    for (int x = std::max(0, -dx); x < std::min(a.width(), a.width() - dx); ++x) {
      const QRgb pa = ra[x];
      const QRgb pb = rb[x + dx];
      sum += std::abs(qRed(pa) - qRed(pb)) + std::abs(qGreen(pa) - qGreen(pb)) +
             std::abs(qBlue(pa) - qBlue(pb));
      ++count;
    }
  }
  return count == 0 ? 0.0 : static_cast<double>(sum) / (3.0 * static_cast<double>(count));
}

// The first unit whose pixels at the finer scale disagree with it about the key colour (all
// key where the unit is key, none where it is not); empty when every unit agrees.
std::string firstOutlineDisagreement(const QImage& unit, const QImage& sharper) {
  const QImage a = unit.convertToFormat(QImage::Format_RGB32);
  const QImage b = sharper.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < b.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y / 2));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < b.width(); ++x) {
      const bool unitOutside = (ra[x / 2] & 0xFFFFFFu) == kShapeKeyColour;
      const bool pixelOutside = (rb[x] & 0xFFFFFFu) == kShapeKeyColour;
      if (unitOutside != pixelOutside)
        return "unit " + std::to_string(x / 2) + ", " + std::to_string(y / 2);
    }
  }
  return {};
}

// Of the units drawn in the panel's engraving colours (the rims of its wells and the frames of
// its groups, drawn unsmoothed one unit wide), the share whose pixels at the finer scale are
// all that colour: a line standing half a unit off shows as half its units missed.
double engravingKept(const QImage& unit, const QImage& sharper) {
  const QImage a = unit.convertToFormat(QImage::Format_RGB32);
  const QImage b = sharper.convertToFormat(QImage::Format_RGB32);
  const QRgb engravings[] = {qRgb(22, 27, 33), qRgb(58, 68, 80)};
  int engraved = 0;
  int kept = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb colour = a.pixel(x, y);
      if (std::find(std::begin(engravings), std::end(engravings), colour) == std::end(engravings))
        continue;
      ++engraved;
      kept += b.pixel(2 * x, 2 * y) == colour && b.pixel(2 * x + 1, 2 * y) == colour &&
              b.pixel(2 * x, 2 * y + 1) == colour && b.pixel(2 * x + 1, 2 * y + 1) == colour;
    }
  }
  return engraved == 0 ? 1.0 : static_cast<double>(kept) / engraved;
}

TEST_F(PictureLibraryTest, TheSharperLibraryHoldsEveryPictureAtTwiceItsSizeDrawnTheSameWay) {
  ASSERT_TRUE(QResource::registerResource(UHM_PICTURE_LIBRARY "@2x"));
  std::vector<pictures::PictureEntry> all = pictures::pictureCatalogue();
  all.push_back(
      {pictures::kIconName, pictures::kIconSize, pictures::kIconSize, pictures::Encoding::Rgb24});
  int shaped = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const pictures::PictureEntry& entry = all[i];
    const QString file = QString::fromStdString(entry.name) + ".png";
    const QImage sharper(":/gaugepix@2x/" + file);
    ASSERT_FALSE(sharper.isNull()) << entry.name;
    EXPECT_EQ(sharper.size(), QSize(2 * entry.width, 2 * entry.height)) << entry.name;
    EXPECT_EQ(sharper.format() == QImage::Format_Indexed8,
              entry.encoding == pictures::Encoding::Palette8)
        << entry.name;
    const QImage unit(":/gaugepix/" + file);
    // Every shaped background, and every seventh picture of the rest: a drawing placed in
    // pixels instead of units, or left out, shows as a difference far above the smoothing's.
    const bool isShaped =
        (unit.convertToFormat(QImage::Format_RGB32).pixel(0, 0) & 0xFFFFFFu) == kShapeKeyColour;
    if (isShaped) {
      ++shaped;
      EXPECT_EQ(firstOutlineDisagreement(unit, sharper), "") << entry.name;
      EXPECT_GT(engravingKept(unit, sharper), 0.98) << entry.name;
    }
    if (isShaped || i % 7 == 0) {
      // Text is hinted afresh at each size, so a small button differs most (about 8).
      const double inPlace = meanDifference(unit, sharper);
      EXPECT_LT(inPlace, 12.0) << entry.name;
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        EXPECT_LE(inPlace, meanDifference(unit, sharper, dx, dy)) << entry.name << " moved";
    }
  }
  EXPECT_GE(shaped, 5);
  QResource::unregisterResource(UHM_PICTURE_LIBRARY "@2x");
}

}  // namespace
}  // namespace uhm
