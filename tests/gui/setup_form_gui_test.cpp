// The System Setup form on real widgets, as a user works it: opened from the main window,
// the temperature unit switched to degrees F, saved, and closed again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "app/app_client.h"
#include "app/shutdown.h"
#include "core/app.h"
#include "core/form_names.h"
#include "fake_clock.h"
#include "fake_ports.h"
#include "file_contents.h"
#include "formats/settings_record.h"
#include "platform/qt_kit.h"
#include "setup/settings_file.h"

namespace uhm {
namespace {

template <typename W>
W* findByText(QWidget* parent, const QString& text) {
  for (W* widget : parent->findChildren<W*>()) {
    if (widget->text() == text) return widget;
  }
  return nullptr;
}

// Keeps a picture of each command page when UHM_SHOT_DIR names a folder, to look at.
void keepPictures(QWidget* form) {
  const char* folder = std::getenv("UHM_SHOT_DIR");
  if (folder == nullptr) return;
  auto* pages = form->findChild<QTabWidget*>();
  for (int page = 0; pages != nullptr && page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    form->grab().save(QString("%1/setup-page%2.png").arg(folder).arg(page + 1));
  }
  if (pages != nullptr) pages->setCurrentIndex(0);
}

TEST(SetupFormGuiTest, DegreesFahrenheitSavedFromTheFormReachTheFileAndThePanel) {
  const std::filesystem::path library(UHM_PICTURE_LIBRARY);
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("uhmnav-setup-" + std::to_string(::getpid()));
  QtKit kit;
  test::FakePorts ports;
  test::FakeClock clock;
  auto app = std::make_unique<App>(kit, ports, clock, Paths::under(home, library.parent_path()));
  AppClient client(*app);

  bool mainDisabledWhileOpen = false;
  bool saveEnabledAfterEdit = false;
  bool closedAgain = false;
  bool mainEnabledAfterClose = false;
  QImage unitShown;
  QTimer::singleShot(0, [&] {
    QWidget* main = kit.formWidget(kMainForm);
    findByText<QPushButton>(main, "Setup")->click();
    QWidget* form = kit.formWidget(kSetupForm);
    if (form == nullptr) {
      shutdown(*app);
      return;
    }
    keepPictures(form);
    mainDisabledWhileOpen = !main->isEnabled();
    findByText<QRadioButton>(form, "deg. F")->click();
    QPushButton* save = findByText<QPushButton>(form, "Save Changes");
    saveEnabledAfterEdit = save->isEnabled();
    save->click();
    // The panel shows the saved unit on its next display tick (46 ms).
    QTimer::singleShot(200, [&, main, form] {
      for (QLabel* label : main->findChildren<QLabel*>()) {
        if (label->geometry() == QRect(768, 511, 26, 20)) unitShown = label->pixmap().toImage();
      }
      findByText<QPushButton>(form, "Close Window")->click();
      closedAgain = !kit.formExists(kSetupForm);
      mainEnabledAfterClose = main->isEnabled();
      shutdown(*app);
    });
  });
  EXPECT_EQ(kit.run(client), 0);

  EXPECT_TRUE(mainDisabledWhileOpen);
  EXPECT_TRUE(saveEnabledAfterEdit);
  EXPECT_TRUE(closedAgain);
  EXPECT_TRUE(mainEnabledAfterClose);
  const std::string bytes = test::fileContents(settingsFilePath(*app));
  ASSERT_EQ(bytes.size(), kSettingsRecordBytes);
  SettingsRecord record{};
  std::copy(bytes.begin(), bytes.end(), record.begin());
  EXPECT_TRUE(settingsCrcMatches(record));
  EXPECT_EQ(decodeSettings(record).temperatureUnit, kFahrenheit);
  EXPECT_EQ(app->settings.temperatureUnit, kFahrenheit);
  // The main window's temperature unit is the degrees F picture now.
  const QImage fahrenheit = QImage(":/gaugepix/TEMPF.png").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(fahrenheit.isNull());
  EXPECT_EQ(unitShown.convertToFormat(QImage::Format_RGB32), fahrenheit);
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace uhm
