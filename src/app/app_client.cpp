/*
 * Passes the kit's callbacks on to the program's start routine, form dispatchers and timer
 * schedule. They all work on the one App held by reference, which has to outlive this object.
 */
#include "app/app_client.h"

#include "app/form_rows.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "app/timer_hook.h"
#include "core/form_registry.h"
#include "maintenance/trends_form.h"

namespace uhm {

AppClient::AppClient(App& app) : app_(app) {
  app.forms = programForms();
  app.exitProgram = shutdown;
}

void AppClient::start() {
  startRoutine(app_);
  if (trendsAtStart_) showTrendsForm(app_, *trendsAtStart_);
}

void AppClient::designForm(std::string_view formName) {
  dispatchDesign(app_, formName);
}

void AppClient::formEvent(std::string_view formName, int controlId, EventKind event, int value) {
  dispatchEvent(app_, formName, controlId, event, value);
}

// A timer of another window is answered with 0 and never reaches onTimer.
int AppClient::timerTick(WindowHandle window, int timerId) {
  // Only the main window's timers drive the schedule.
  if (window != app_.state.mainWindow) return 0;
  return onTimer(app_, timerId);
}

}  // namespace uhm
