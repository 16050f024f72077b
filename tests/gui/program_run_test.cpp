// The whole program on real widgets: started as the program entry starts it, running its
// timers, and ended by a click on "Exit".
#include <gtest/gtest.h>
#include <unistd.h>

#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/app_client.h"
#include "core/app.h"
#include "core/form_names.h"
#include "platform/qt_kit.h"
#include "platform/qt_serial_ports.h"
#include "platform/system_clock.h"
#include "pseudo_terminal.h"

namespace uhm {
namespace {

TEST(ProgramRunTest, RunsItsTimersAndEndsWithExitCodeZeroOnExit) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("uhmnav-run-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / "Configs");
  test::PseudoTerminal sensor;
  ASSERT_TRUE(sensor.ok());
  std::ofstream(home / "Configs" / "serialports.cfg") << "COM1=" << sensor.devicePath() << "\n";
  QtKit kit;
  QtSerialPorts ports;
  SystemClock clock;
  auto app = std::make_unique<App>(kit, ports, clock, Paths::under(home, home));
  AppClient client(*app);

  int statusLines = 0;
  QTimer::singleShot(1500, [&] {
    QWidget* main = kit.formWidget(kMainForm);
    ASSERT_NE(main, nullptr);
    statusLines = main->findChild<QListWidget*>()->count();
    for (QPushButton* button : main->findChildren<QPushButton*>()) {
      if (button->text() == "Exit") button->click();
    }
  });
  const int exitCode = kit.run(client);

  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(kit.formExists(kMainForm));
  // The version line, the settings (missing, so defaults written, and said to be so), then
  // the port opened.
  EXPECT_EQ(statusLines, 7);
  // Timers ran: the slow timer flipped its phase and the display tick counted the watchdog.
  EXPECT_GT(app->state.commsWatchdog, 0);
  EXPECT_EQ(app->state.announcedDataSource, DataSource::None);
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace uhm
