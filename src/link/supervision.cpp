#include "link/supervision.h"

#include <array>
#include <string_view>

#include "core/form_names.h"
#include "display/main_display.h"
#include "display/main_window.h"
#include "display/main_window_controls.h"

namespace uhm {
namespace {

// Status-list text announcing each data source; none for 0 (nothing detected yet).
std::string_view announcementFor(std::int32_t dataSource) {
  switch (dataSource) {
    case 1:
      return " uHM detected as datasource";
    case 2:
      return " uRT detected as datasource";
    case 3:
      return " uMK detected as datasource";
    case 4:
    case 5:
      return " uBX detected as datasource";
    default:
      return {};
  }
}

}  // namespace

void announceDataSource(App& app) {
  NavState& s = app.state;
  if (s.dataSource == s.announcedDataSource) return;
  const std::string_view text = announcementFor(s.dataSource);
  if (!text.empty()) addTimedStatusLine(app, text);
  app.kit.scrollListToEnd(kMainForm, StatusList);
  updateMainDisplay(app);
  s.announcedDataSource = s.dataSource;
}

void onLinkLoss(App& app) {
  NavState& s = app.state;
  // Restart the count so a lasting silence repeats the procedure every 41 ticks, and drop a
  // frame broken by the loss.
  s.commsWatchdog = 0;
  s.frameState = 0;
  s.frameIndex = 0;
  s.setHeadingSensorStatus(0);
  s.frameD1[15] = 0;
  s.displayRefreshPending = 1;
  s.magneticHeadingValid = 0;

  if (s.linkState == 2) {
    addTimedStatusLine(app, " Trying to reacquire comms...");
  } else if (s.linkState == 3) {
    addTimedStatusLine(app, " Comms from remote lost!");
    s.linkState = 2;
  }

  showLinkLossOnPanel(app);
  s.dataFlowing = 0;
}

}  // namespace uhm
