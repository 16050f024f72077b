#include "setup/sensor_search_work.h"

#include <string>
#include <vector>

#include "core/form_names.h"
#include "core/status_list.h"
#include "link/sensor_search.h"
#include "link/serial_link.h"
#include "platform/port_names.h"
#include "setup/ports_form_controls.h"
#include "setup/settings_file.h"
#include "setup/setup_form_controls.h"

namespace uhm {
namespace {

constexpr std::string_view kForm = kPortsForm;

// The sensor port, closed for the search, is opened again as the settings say.
void retakeSensorPort(App& app) {
  // The flag makes a repeated call harmless: when a search finishes and the form is closed later,
  // both paths come here, but only the first reopens the port. A port that was not open before the
  // search stays closed.
  if (!app.state.sensorPortLentToSearch) return;
  app.state.sensorPortLentToSearch = false;
  const bool opened = switchSensorPort(app, app.settings.sensorPort);
  addTimedStatusLine(app, " COM" + std::to_string(app.settings.sensorPort) +
                              (opened ? " opened OK." : " open Failed!"));
}

// The sensor of a demo or a replay, which no port of this machine carries: "the one read now
// is the simulated sensor on /dev/pts/4 (COM1)".
std::string readNow(const App& app) {
  return "the one read now is the simulated sensor on " + app.sensorDeviceOverride + " (COM" +
         std::to_string(app.settings.sensorPort) + ")";
}

// The pointer leads into the search's own list, so it must not be kept past a further step or the
// end of the search.
const SearchFinding* firstFound(const App& app) {
  if (!app.sensorSearch) return nullptr;
  for (const SearchFinding& finding : app.sensorSearch->findings()) {
    if (finding.outcome == SearchOutcome::Found) return &finding;
  }
  return nullptr;
}

// The findings not yet on the form, and the label and buttons as the search stands.
void showSearch(App& app) {
  const std::vector<SearchFinding>& findings = app.sensorSearch->findings();
  for (; app.views.searchFindingsShown < findings.size(); ++app.views.searchFindingsShown) {
    app.kit.addListLine(kForm, PortsFindingsList,
                        describeFinding(findings[app.views.searchFindingsShown]));
    app.kit.scrollListToEnd(kForm, PortsFindingsList);
  }
  const bool running = !app.sensorSearch->finished();
  app.kit.setText(kForm, PortsFindButton, running ? "Stop Search" : "Find Sensor");
  const SearchFinding* found = firstFound(app);
  app.kit.setEnabled(kForm, PortsUseFoundButton, !running && found != nullptr);
  if (running) {
    app.kit.setText(kForm, PortsSearchLabel, "Listening to " + app.sensorSearch->listeningTo());
  } else if (found != nullptr) {
    app.kit.setText(kForm, PortsSearchLabel, "Found: " + describeFinding(*found));
  } else if (!app.sensorDeviceOverride.empty()) {
    app.kit.setText(kForm, PortsSearchLabel, "No other sensor found: " + readNow(app));
  } else {
    app.kit.setText(kForm, PortsSearchLabel, "No sensor found");
  }
}

}  // namespace

std::vector<SerialDeviceInfo> systemSerialDevices(const App& app) {
  return app.listSerialDevices == nullptr ? std::vector<SerialDeviceInfo>{}
                                          : app.listSerialDevices();
}

void startSensorSearch(App& app) {
  NavState& s = app.state;
  if (app.portProbe == nullptr || sensorSearchRunning(app)) return;
  const std::vector<SearchCandidate> candidates =
      searchCandidates(app.paths.settingsFolder, systemSerialDevices(app));
  app.kit.dropOldestListLines(kForm, PortsFindingsList,
                              app.kit.listLineCount(kForm, PortsFindingsList));
  app.views.searchFindingsShown = 0;
  // The program's own sensor port would be busy to the search, and is where the sensor most
  // likely is: it is let go while the search runs. Not a demo's or a replay's: that sensor is
  // on no port of this machine, and goes on being read while the ports are searched.
  const bool simulated = !app.sensorDeviceOverride.empty();
  if (simulated) {
    app.kit.addListLine(kForm, PortsFindingsList,
                        "COM" + std::to_string(app.settings.sensorPort) +
                            ": the simulated sensor on " + app.sensorDeviceOverride +
                            ", read by the program now");
  }
  s.sensorPortLentToSearch = !simulated && s.linkState > LinkState::Closed;
  if (s.sensorPortLentToSearch) {
    closeSensorPort(app);
    s.linkState = LinkState::Closed;
    addTimedStatusLine(
        app, " COM" + std::to_string(app.settings.sensorPort) + " closed for the sensor search");
  }
  app.sensorSearch = {new SensorSearch(*app.portProbe, app.clock, candidates),
                      [](SensorSearch* search) { delete search; }};
  // With nothing to try the search is over before it began: the port comes straight back.
  if (app.sensorSearch->finished()) retakeSensorPort(app);
  showSearch(app);
}

void stepSensorSearch(App& app) {
  if (!app.sensorSearch || app.sensorSearch->finished()) return;
  // The result is dropped because finished() and findings() tell all that is needed below.
  static_cast<void>(app.sensorSearch->step(0));
  // Done before the form is looked at, so the port comes back even if the form is gone.
  if (app.sensorSearch->finished()) retakeSensorPort(app);
  if (app.kit.formExists(kForm)) showSearch(app);
}

void stopSensorSearch(App& app) {
  if (!app.sensorSearch) return;
  // Has to be read before the cancel and reset, after which it would always be false.
  const bool wasRunning = sensorSearchRunning(app);
  app.sensorSearch->cancel();
  // The search is let go before the port is taken back, as a device it still held could be busy to
  // the reopening.
  app.sensorSearch.reset();
  retakeSensorPort(app);
  // After a search that had already finished, the form keeps showing its result.
  if (!wasRunning) return;
  addTimedStatusLine(app, " Sensor search stopped");
  if (app.kit.formExists(kForm)) {
    app.kit.setText(kForm, PortsFindButton, "Find Sensor");
    app.kit.setText(kForm, PortsSearchLabel, "Search stopped");
    // With the search gone there is no finding left to apply, even if lines are still listed.
    app.kit.setEnabled(kForm, PortsUseFoundButton, false);
  }
}

bool sensorSearchRunning(const App& app) {
  return app.sensorSearch && !app.sensorSearch->finished();
}

void useFoundSensor(App& app) {
  const SearchFinding* found = firstFound(app);
  // A non-null finding implies that the search exists, so the second test can use it.
  if (found == nullptr || !app.sensorSearch->finished()) return;
  // A copy, so the values below do not depend on the search's list while ports are switched.
  const SearchFinding finding = *found;
  const int rateIndex = sensorRateIndex(finding.line.baud);
  int port = app.settings.sensorPort;
  if (finding.candidate.portName.empty()) {
    // A device the port map does not name takes over the sensor's COM number.
    if (!mapPortToDevice(app.paths.settingsFolder, port, finding.candidate.device)) {
      addTimedStatusLine(app, " The port map could not be written: the sensor is not applied");
      // Nothing in the settings has been changed up to here, so the old port and rate remain.
      return;
    }
  } else {
    // Skips the three letters of the name: "COM10" gives 10.
    port =
        std::stoi(finding.candidate.portName.substr(3));  // COM1 to COM10: the map keeps no other
  }
  // A negative index means no matching choice, and the configured rate stays. It is stored before
  // the switch, which is given only the port number.
  if (rateIndex >= 0) app.settings.sensorBaud = rateIndex;
  const bool opened = switchSensorPort(app, port);
  saveSettings(app);
  addTimedStatusLine(app, " Sensor port COM" + std::to_string(port) + " at " +
                              std::to_string(finding.line.baud) + " baud" +
                              (opened ? ", opened OK." : ", open Failed!"));
  // A different line format is only reported; the port settings are not adapted to it.
  if (finding.line.parity != Parity::None || finding.line.dataBits != 8 ||
      finding.line.stopBits != 1) {
    addTimedStatusLine(app, " The sensor sends " + lineFormatText(finding.line) +
                                "; the sensor port runs N,8,1: set the sensor to N,8,1");
  }
  if (app.kit.formExists(kSetupForm)) {
    // System Setup may be open behind this form, so its lists are brought in line: COM4 is
    // position 3.
    app.kit.setSelection(kSetupForm, SensorPortChoice, port - 1);
    app.kit.setSelection(kSetupForm, SensorBaudChoice, app.settings.sensorBaud);
  }
}

}  // namespace uhm
