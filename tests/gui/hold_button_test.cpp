// CW and CCW on the real main window: the gyro precesses while a button is held and stops as
// soon as it is let go, however the user lets go.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "app/app_client.h"
#include "app/shutdown.h"
#include "app/timer_hook.h"
#include "core/app.h"
#include "core/form_names.h"
#include "fake_clock.h"
#include "fake_ports.h"
#include "platform/qt_kit.h"

namespace uhm {
namespace {

// The test finds the button by this exact rectangle in its parent's coordinates, so moving or
// resizing it in the form needs the same change here. The mouse point {16, 11} used below is its
// centre, half of 32 by 22.
constexpr QRect kCwButton(261, 53, 32, 22);
constexpr std::uint8_t kPrecessCw = 7;

void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held) {
  // `held` is the button state after the event: left is in it for a press and no longer in it for
  // a release.
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Precession commands sent on the next few display ticks.
int precessionCommandsOverTicks(App& app, test::FakePorts& ports, int ticks) {
  // Dropping earlier writes makes the count cover these ticks alone.
  ports.sensor().writes.clear();
  for (int i = 0; i < ticks; ++i)
    onTimer(app, 3);
  int count = 0;
  for (const auto& frame : ports.sensor().writes) {
    // The length is tested first, so a shorter frame is never read at index 3.
    if (frame.size() == 14 && frame[3] == kPrecessCw) ++count;
  }
  return count;
}

struct LetGo {
  const char* how;
  std::function<void(QtKit&, QWidget* button)> act;
};

TEST(HoldButtonTest, PrecessionStopsWhenTheButtonIsLetGoAnyWay) {
  const std::vector<LetGo> ways = {
      {"released over the button",
       [](QtKit&, QWidget* b) {
         sendMouse(b, QEvent::MouseButtonRelease, {16, 11}, Qt::LeftButton, Qt::NoButton);
       }},
      {"slid off and released outside",
       [](QtKit&, QWidget* b) {
         // The events still go to the button although x = -40 lies left of it, because Qt keeps
         // sending the mouse to the widget that took the press.
         sendMouse(b, QEvent::MouseMove, {-40, 11}, Qt::NoButton, Qt::LeftButton);
         sendMouse(b, QEvent::MouseButtonRelease, {-40, 11}, Qt::LeftButton, Qt::NoButton);
       }},
      {"main window disabled while held",
       [](QtKit& kit, QWidget*) { kit.setFormEnabled(kMainForm, false); }},
  };
  for (const LetGo& way : ways) {
    SCOPED_TRACE(way.how);
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("uhmnav-hold-" + std::to_string(::getpid()));
    QtKit kit;
    test::FakePorts ports;
    test::FakeClock clock;
    auto app = std::make_unique<App>(kit, ports, clock, Paths::under(home, home));
    AppClient client(*app);
    // -1 marks a step that never ran, so a button that was not found fails both counts below.
    int whileHeld = -1;
    int afterLetGo = -1;
    // Runs once the message loop in kit.run() has started.
    QTimer::singleShot(0, [&] {
      QWidget* cw = nullptr;
      for (QWidget* child : kit.formWidget(kMainForm)->findChildren<QWidget*>()) {
        if (child->geometry() == kCwButton) cw = child;
      }
      if (cw != nullptr) {
        sendMouse(cw, QEvent::MouseButtonPress, {16, 11}, Qt::LeftButton, Qt::LeftButton);
        whileHeld = precessionCommandsOverTicks(*app, ports, 3);
        way.act(kit, cw);
        afterLetGo = precessionCommandsOverTicks(*app, ports, 5);
      }
      // Outside the `if`, so that run() returns even when the button was not found.
      shutdown(*app);
    });
    EXPECT_EQ(kit.run(client), 0);
    std::filesystem::remove_all(home);
    EXPECT_EQ(app->state.linkState, LinkState::Waiting)
        << "the fake sensor port should have opened";
    // One command for each of the three ticks while held, then none in five ticks.
    EXPECT_EQ(whileHeld, 3);
    EXPECT_EQ(afterLetGo, 0);
  }
}

}  // namespace
}  // namespace uhm
