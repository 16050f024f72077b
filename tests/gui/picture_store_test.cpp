// The kit's picture store: recent library pictures come back without a decode, within a bound
// per family and in all, and a picture in use is never taken from its user.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QResource>
#include <filesystem>
#include <string>

#include "platform/qt_picture_store.h"

namespace uhm {
namespace {

class PictureStoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(QResource::registerResource(UHM_PICTURE_LIBRARY)) << UHM_PICTURE_LIBRARY;
  }
  static void TearDownTestSuite() { QResource::unregisterResource(UHM_PICTURE_LIBRARY); }
  static std::string dial(int degrees) {
    char name[16];
    std::snprintf(name, sizeof name, "%%hsi%03d", degrees);
    return name;
  }
  // Loads and at once frees, as the instruments do.
  static void drawOnce(QtPictureStore& store, const std::string& name) {
    const PictureHandle handle = store.load(name);
    ASSERT_NE(handle, kNoPicture) << name;
    store.free(handle);
  }
  // A dial as the store keeps it: in the canvases' format.
  static std::size_t dialBytes() {
    return static_cast<std::size_t>(
        QImage(":/gaugepix/HSI000.png").convertToFormat(QImage::Format_RGB32).sizeInBytes());
  }
};

TEST_F(PictureStoreTest, RecentPicturesOfAFamilyComeBackWithoutADecode) {
  QtPictureStore store(3 * dialBytes(), 100 * dialBytes());
  for (const int degrees : {0, 1, 2, 3})
    drawOnce(store, dial(degrees));
  EXPECT_EQ(store.decodeCount(), 4u);
  EXPECT_EQ(store.cachedBytes(), 3 * dialBytes());  // the family's bound: 000 went

  // A heading swinging over the kept three: no decode at all; the names' case is no matter.
  for (const char* name : {"%hsi003", "%HSI002", "%Hsi001", "%hsi002", "%hsi003"})
    drawOnce(store, name);
  EXPECT_EQ(store.decodeCount(), 4u);

  // Another family is kept beside the dials, not instead of them.
  for (const char* name : {"%pu10", "%pu11", "%pu12"})
    drawOnce(store, name);
  drawOnce(store, dial(1));
  EXPECT_EQ(store.decodeCount(), 7u);

  drawOnce(store, dial(0));  // the oldest dial had gone
  EXPECT_EQ(store.decodeCount(), 8u);
  EXPECT_EQ(store.cachedCount(), 6u);
}

TEST_F(PictureStoreTest, TheWholeStoreHasItsBoundAndKeepsTheNewest) {
  QtPictureStore store(100 * dialBytes(), 2 * dialBytes());
  for (const int degrees : {10, 11, 12})
    drawOnce(store, dial(degrees));
  EXPECT_EQ(store.cachedCount(), 2u);
  EXPECT_LE(store.cachedBytes(), 2 * dialBytes());
  drawOnce(store, dial(12));
  drawOnce(store, dial(11));
  EXPECT_EQ(store.decodeCount(), 3u);

  // A bound smaller than one picture still keeps the newest.
  QtPictureStore tiny(1, 1);
  drawOnce(tiny, dial(5));
  drawOnce(tiny, dial(5));
  EXPECT_EQ(tiny.decodeCount(), 1u);
}

TEST_F(PictureStoreTest, APictureInUseOutlivesItsPlaceInTheStore) {
  QtPictureStore store(dialBytes(), dialBytes());
  const PictureHandle held = store.load(dial(90));
  for (const int degrees : {91, 92, 93})
    drawOnce(store, dial(degrees));
  ASSERT_NE(store.image(held), nullptr);
  // The same pixels as read by the general reader, in the canvases' format.
  const QImage fresh = QImage(":/gaugepix/HSI090.png").convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(*store.image(held), fresh);
  const QImage* drawable = store.drawable(held);
  ASSERT_NE(drawable, nullptr);
  EXPECT_EQ(drawable->format(), QImage::Format_RGB32);
  EXPECT_EQ(*drawable, fresh);
  store.free(held);
  EXPECT_EQ(store.image(held), nullptr);
  EXPECT_EQ(store.load("%NOSUCHPICTURE"), kNoPicture);
  EXPECT_EQ(store.load(""), kNoPicture);
}

// At two pixels a unit, library pictures come from the sharper library, sized in the units
// they are placed by; a handle already held follows, a picture file stays as it is, and the
// bounds keep as many pictures as at one pixel a unit.
TEST_F(PictureStoreTest, AtTwoPixelsAUnitPicturesComeFromTheSharperLibrary) {
  ASSERT_TRUE(QResource::registerResource(UHM_PICTURE_LIBRARY "@2x"));
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("uhmnav-store-" + std::to_string(::getpid()) + ".png");
  QImage plain(10, 6, QImage::Format_RGB32);
  plain.fill(qRgb(1, 2, 3));
  ASSERT_TRUE(plain.save(QString::fromStdString(file.string())));

  QtPictureStore unitStore;
  QtPictureStore store;
  const PictureHandle held = store.load("%hsi045");
  const PictureHandle fromFile = store.load(file.string());
  std::filesystem::remove(file);
  store.setScale(2);
  const QImage* dialPicture = store.image(held);
  ASSERT_NE(dialPicture, nullptr);
  EXPECT_EQ(dialPicture->devicePixelRatio(), 2.0);
  EXPECT_EQ(dialPicture->deviceIndependentSize(), QSizeF(358, 358));
  EXPECT_EQ(*dialPicture, QImage(":/gaugepix@2x/HSI045.png").convertToFormat(QImage::Format_RGB32));
  ASSERT_NE(store.drawable(held), nullptr);
  EXPECT_EQ(store.drawable(held)->devicePixelRatio(), 2.0);
  ASSERT_NE(store.image(fromFile), nullptr);
  EXPECT_EQ(store.image(fromFile)->devicePixelRatio(), 1.0);
  EXPECT_EQ(store.image(fromFile)->size(), QSize(10, 6));

  const PictureHandle unitHeld = unitStore.load("%hsi045");
  for (const int degrees : {0, 1, 2, 3, 4, 5, 6, 7}) {
    drawOnce(store, dial(degrees));
    drawOnce(unitStore, dial(degrees));
  }
  EXPECT_GE(store.cachedCount(), 4u);
  EXPECT_EQ(store.cachedCount(), unitStore.cachedCount());
  unitStore.free(unitHeld);

  store.setScale(1);
  EXPECT_EQ(store.image(held)->devicePixelRatio(), 1.0);
  EXPECT_EQ(store.image(held)->size(), QSize(358, 358));
  QResource::unregisterResource(UHM_PICTURE_LIBRARY "@2x");
}

TEST_F(PictureStoreTest, FamiliesAreNamesWithoutTheirNumber) {
  EXPECT_EQ(QtPictureStore::familyOf("HSI132"), "HSI");
  EXPECT_EQ(QtPictureStore::familyOf("PU20"), "PU");
  EXPECT_EQ(QtPictureStore::familyOf("P000"), "P");
  EXPECT_EQ(QtPictureStore::familyOf("HSIFLAG"), "HSIFLAG");
  EXPECT_EQ(QtPictureStore::familyOf("123"), "");
}

}  // namespace
}  // namespace uhm
