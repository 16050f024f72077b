/*
 * Announces the detected device in the status list and carries the program through a silent link.
 * onLinkLoss leads the second part: it forgets the received values, moves a flowing link to Lost,
 * tries to reopen a vanished port, recolours the panel and asks for recovery. showLinkLossOnPanel
 * runs after the values are forgotten, so it can use only what forgetSensorValues leaves in the
 * state.
 */
#include "link/supervision.h"

#include <array>
#include <string_view>

#include "core/panel_lamps.h"
#include "core/picture_set.h"
#include "core/status_list.h"
#include "link/frame_receiver.h"
#include "link/serial_link.h"

namespace uhm {
namespace {

// Status-list text announcing each data source; none while nothing is detected.
std::string_view announcementFor(DataSource dataSource) {
  switch (dataSource) {
    case DataSource::Uhm:
      return " uHM detected as datasource";
    case DataSource::Urt:
      return " uRT detected as datasource";
    case DataSource::Umk:
      return " uMK detected as datasource";
    case DataSource::UbxFirstBoard:
    case DataSource::UbxSecondBoard:
      return " uBX detected as datasource";
    case DataSource::None:
      break;
  }
  return {};
}

}  // namespace

// Returns true for any change of source, including one to None, which adds no line. The two uBX
// boards are separate sources with the same text, so going from one to the other announces uBX
// again.
bool announceDataSource(App& app) {
  NavState& s = app.state;
  if (s.dataSource == s.announcedDataSource) return false;
  const std::string_view text = announcementFor(s.dataSource);
  if (!text.empty()) addTimedStatusLine(app, text);
  s.announcedDataSource = s.dataSource;
  return true;
}

// Shared by a lost link and a change of port. The data source and the heading state are not set
// here; switchSensorPort resets them itself afterwards.
void forgetSensorValues(NavState& s) {
  resetFrameReceiver(s);
  s.setHeadingSensorStatus(0);
  s.displayRefreshPending = true;
  s.magneticHeadingValid = false;
  s.givenValues = 0;
  s.dataPagesSeen = 0;
}

void onLinkLoss(App& app) {
  NavState& s = app.state;
  // Restart the count so a lasting silence repeats the procedure every 41 ticks, and drop a
  // frame broken by the loss.
  s.commsWatchdog = 0;
  forgetSensorValues(s);

  // Lost is tested before Flowing so that one call adds one line: the first call on a flowing link
  // reports the loss, and later calls report the attempts to reacquire. A link still waiting for
  // its first data gets neither line and keeps its state.
  if (s.linkState == LinkState::Lost) {
    addTimedStatusLine(app, " Trying to reacquire comms...");
  } else if (s.linkState == LinkState::Flowing) {
    addTimedStatusEvent(app, StatusKind::LinkLost, " Comms from remote lost!");
    s.linkState = LinkState::Lost;
  }
  // Tested again because the state may just have become Lost, so a reopen is already tried in the
  // call that reports the loss.
  if (s.linkState == LinkState::Lost) reopenVanishedSensorPort(app);

  showLinkLossOnPanel(app);
  s.recoveryDue = true;
}

namespace {

// Lamp of a device that was valid behind the lost link: yellow when the condition held.
LampColour validOrGrey(bool condition) {
  return condition ? LampColour::Yellow : LampColour::Grey;
}

// The rows in showLinkLossOnPanel are filled by position, so the order of these fields must not
// change.
struct LossLamps {
  LampColour uhm, urt, umk, nsg;
};

constexpr LampColour kGrey = LampColour::Grey;

}  // namespace

void showLinkLossOnPanel(App& app) {
  const NavState& s = app.state;
  // Leaves out the uBX lamp, which each case sets for itself.
  const auto setAll = [&](const LossLamps& lamps) {
    setLamp(app.state, Lamp::Uhm, lamps.uhm);
    setLamp(app.state, Lamp::Urt, lamps.urt);
    setLamp(app.state, Lamp::Umk, lamps.umk);
    setLamp(app.state, Lamp::Nsg, lamps.nsg);
  };
  const LampColour u = validOrGrey(s.uhmValid == Validity::Valid);
  const LampColour g = validOrGrey(s.urtValid == Validity::Valid);
  // Here the condition is a heading reference above 0, not a Validity value as for the other two.
  const LampColour n = validOrGrey(s.urtHeadingReference > 0);
  switch (s.dataSource) {
    case DataSource::None:
      setAll({kGrey, kGrey, kGrey, kGrey});
      setLamp(app.state, Lamp::Ubx, kGrey);
      break;
    case DataSource::Uhm:
      setAll({LampColour::Red, kGrey, kGrey, kGrey});
      setLamp(app.state, Lamp::Ubx, kGrey);
      setStatusRow(app.state, StatusRow::Uhm, "Comms from uHM lost!");
      break;
    case DataSource::Urt:
      setAll({u, LampColour::Red, kGrey, n});
      setLamp(app.state, Lamp::Ubx, kGrey);
      setStatusRow(app.state, StatusRow::Urt, "Comms from uRT lost!");
      break;
    case DataSource::Umk:
      setAll({kGrey, kGrey, LampColour::Red, kGrey});
      setLamp(app.state, Lamp::Ubx, kGrey);
      setStatusRow(app.state, StatusRow::Umk, "Comms from uMK lost!");
      break;
    case DataSource::UbxFirstBoard:
    case DataSource::UbxSecondBoard: {
      // Behind a uBX the devices that were valid turn yellow; an unknown mode leaves them.
      const LossLamps byMode[7] = {
          {u, kGrey, kGrey, kGrey}, {u, g, kGrey, kGrey}, {kGrey, kGrey, g, kGrey},
          {kGrey, kGrey, kGrey, n}, {u, kGrey, kGrey, n}, {u, g, kGrey, n},
          {kGrey, kGrey, g, n},
      };
      // Guards the seven-row table against an index outside it. In mode 5, with uHM valid, uRT not
      // valid and a heading reference of 1, the lamps become yellow, grey, grey, yellow, and uBX
      // turns red. For any other mode only the status row changes.
      if (s.ubxHeadingMode >= 0 && s.ubxHeadingMode <= 6) {
        setAll(byMode[s.ubxHeadingMode]);
        setLamp(app.state, Lamp::Ubx, LampColour::Red);
      }
      setStatusRow(app.state, StatusRow::Ubx, "Comms from uBX lost!");
      break;
    }
    default:
      break;
  }
}

}  // namespace uhm
