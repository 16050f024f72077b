// GUI tests run real widgets on Qt's offscreen platform (on a screen of UHM_SCREEN_SCALE device
// pixels a unit, when the test program is built with one).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef UHM_SCREEN_SCALE
  // A screen of that many device pixels a unit, whatever screen the tests run on.
  qputenv("QT_SCALE_FACTOR", UHM_SCREEN_SCALE);
#endif
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
