#include "setup/ports_form.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/form_events.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "core/status_list.h"
#include "formats/port_address.h"
#include "platform/port_names.h"
#include "setup/ports_form_controls.h"
#include "setup/sensor_search_work.h"
#include "setup/setup_form.h"

namespace uhm {
namespace {

using namespace form;

constexpr std::string_view kForm = kPortsForm;
constexpr std::string_view kPortItems = "COM1|COM2|COM3|COM4|COM5|COM6|COM7|COM8|COM9|COM10";
// The schemes of a device server's port, in the order of the list.
constexpr std::string_view kNetworkKinds = "RFC 2217|raw TCP";
constexpr std::array<std::string_view, 2> kNetworkSchemes = {"rfc2217://", "tcp://"};

// clang-format off
constexpr std::array kControls = {
    label(PortsDevicesTitle, cells(2, 0.75, 60, 1), "Serial devices on this computer (select one to assign it):"),
    listBox(PortsDeviceList, cells(2, 2, 86, 5)),
    label(PortsAssignCaption, cells(2, 7.75, 14, 1.25), "Open the device as"),
    dropDown(PortsAssignChoice, cells(16, 7.5, 9, 5.25), kPortItems),
    button(PortsAssignButton, cells(26.5, 7.5, 12, 1.5), "Assign"),
    label(PortsNetworkCaption, cells(2, 9.75, 26, 1.25), "or a device server's port (HOST:PORT)"),
    textBox(PortsNetworkAddress, cells(28.5, 9.5, 22, 1.5)),
    dropDown(PortsNetworkKind, cells(51.5, 9.5, 12, 3.5), kNetworkKinds),
    button(PortsAddNetworkButton, cells(64.5, 9.5, 17, 1.5), "Add Network Port..."),
    label(PortsMapTitle, cells(2, 11.5, 60, 1), "The port map: the device each COM port opens"),
    listBox(PortsMapList, cells(2, 12.75, 86, 9.25)),
    button(PortsFindButton, cells(2, 22.75, 14, 1.5), "Find Sensor"),
    label(PortsSearchLabel, cells(17.5, 23, 70, 1.25), "Not searching"),
    listBox(PortsFindingsList, cells(2, 24.75, 86, 5.5)),
    button(PortsUseFoundButton, cells(2, 30.75, 18, 1.5), "Use Found Sensor"),
    button(PortsCloseButton, cells(76, 30.75, 12, 1.5), "Close Window"),
};
// clang-format on

// Whether another program holds the device, told without opening it.
std::string_view availabilityText(const App& app, const std::string& device) {
  if (app.portProbe == nullptr) return {};
  switch (app.portProbe->availability(device)) {
    case ProbeOpen::Busy:
      return "  busy";
    case ProbeOpen::NoPermission:
      return "  no permission: add yourself to the dialout group";
    case ProbeOpen::Missing:
      return "  gone";
    default:
      return "  free";
  }
}

std::string deviceLine(const App& app, const SerialDeviceInfo& device) {
  std::string line = device.path;
  if (!device.stablePath.empty()) line += "  " + device.stablePath;
  for (const std::string* about : {&device.maker, &device.product}) {
    if (!about->empty()) line += "  " + *about;
  }
  if (!device.serialNumber.empty()) line += "  serial " + device.serialNumber;
  line += availabilityText(app, device.path);
  if (!device.stableWhy.empty()) line += "  (" + device.stableWhy + ")";
  return line;
}

void clearList(App& app, int list) {
  app.kit.dropOldestListLines(kForm, list, app.kit.listLineCount(kForm, list));
}

// The devices as the system lists them now, kept as shown: a selection is a line of this list,
// whatever was plugged in or out since.
void showDevices(App& app) {
  clearList(app, PortsDeviceList);
  std::vector<SerialDeviceInfo>& devices = app.views.portsFormDevices;
  devices = systemSerialDevices(app);
  for (const SerialDeviceInfo& device : devices)
    app.kit.addListLine(kForm, PortsDeviceList, deviceLine(app, device));
  if (devices.empty()) app.kit.addListLine(kForm, PortsDeviceList, "(the system lists none)");
}

// Each COM number with the device it opens and whether that device is there now.
void showPortMap(App& app) {
  clearList(app, PortsMapList);
  for (const PortMapping& mapping : portMappings(app.paths.settingsFolder)) {
    std::string line = "COM" + std::to_string(mapping.port) + "  ";
    // A demo or a replay opens its simulator on the sensor's COM number, whatever the map says.
    if (mapping.port == app.settings.sensorPort && !app.sensorDeviceOverride.empty()) {
      line += app.sensorDeviceOverride + "  (the simulated sensor, for this run)";
    } else {
      line += mapping.device;
      if (!mapping.present) line += "  (not present)";
    }
    if (mapping.port == app.settings.sensorPort) line += "  - sensor port";
    if (mapping.port == app.settings.outputPort) line += "  - output port";
    app.kit.addListLine(kForm, PortsMapList, line);
  }
}

// The port the sensor or the output uses now opens another device only when the user says so.
bool replacingPortInUse(App& app, int port, const std::string& device) {
  const char* role = port == app.settings.sensorPort   ? "sensor"
                     : port == app.settings.outputPort ? "output"
                                                       : nullptr;
  if (role == nullptr) return true;
  const std::string com = "COM" + std::to_string(port);
  for (const PortMapping& mapping : portMappings(app.paths.settingsFolder)) {
    if (mapping.port != port) continue;
    if (mapping.device == device) return true;
    const std::string question = com + " is the " + role + " port and opens " + mapping.device +
                                 ".|Open " + device + " as " + com + " instead?";
    if (app.kit.messageBox(kForm, question, "Serial Ports", BoxButtons::YesNo) == BoxAnswer::Yes) {
      return true;
    }
    app.kit.setText(kForm, PortsSearchLabel, com + " left as it was");
    return false;
  }
  return true;
}

// The COM number chosen for "Open the device as" opens the device from now on: the port map
// is rewritten, said, and shown again.
void openAsChosenPort(App& app, const std::string& device) {
  const int port = app.kit.selection(kForm, PortsAssignChoice) + 1;
  if (!replacingPortInUse(app, port, device)) return;
  const std::string com = "COM" + std::to_string(port);
  if (!mapPortToDevice(app.paths.settingsFolder, port, device)) {
    const std::string failed = com + " could not be assigned: the port map could not be written";
    app.kit.setText(kForm, PortsSearchLabel, failed);
    addTimedStatusLine(app, " " + failed);
    return;
  }
  // Said on the form too: the label may still hold an address refused a moment ago.
  app.kit.setText(kForm, PortsSearchLabel, com + " now opens " + device);
  addTimedStatusLine(app, " " + com + " now opens " + device);
  showPortMap(app);
  showPortChoices(app);
}

void assignSelectedDevice(App& app) {
  const std::vector<SerialDeviceInfo>& devices = app.views.portsFormDevices;
  const int chosen = app.kit.selection(kForm, PortsDeviceList);
  if (chosen < 0 || chosen >= static_cast<int>(devices.size())) {
    app.kit.setText(kForm, PortsSearchLabel, "Select a device in the list first");
    return;
  }
  openAsChosenPort(app, devices[static_cast<std::size_t>(chosen)].mappedPath());
}

// The COM number chosen opens a device server's port: the address typed, with the kind of
// port chosen. An address the port map could not use is refused with what is wrong with it.
void addNetworkPort(App& app) {
  const int kind = std::clamp(app.kit.selection(kForm, PortsNetworkKind), 0, 1);
  std::string typed = app.kit.text(kForm, PortsNetworkAddress);
  typed.erase(0, typed.find_first_not_of(' '));
  typed.erase(typed.find_last_not_of(' ') + 1);
  const std::string address = std::string(kNetworkSchemes[static_cast<std::size_t>(kind)]) + typed;
  const PortAddressParse parse = parsePortAddress(address);
  if (!parse.address) {
    app.kit.setText(kForm, PortsSearchLabel, address + ": " + parse.problem);
    return;
  }
  openAsChosenPort(app, portAddressText(*parse.address));
}

const std::array kEvents = {
    EventEntry{PortsAssignButton, EventKind::Click,
               [](App& app, int) { assignSelectedDevice(app); }},
    EventEntry{PortsAddNetworkButton, EventKind::Click, [](App& app, int) { addNetworkPort(app); }},
    EventEntry{PortsFindButton, EventKind::Click,
               [](App& app, int) {
                 if (sensorSearchRunning(app)) {
                   stopSensorSearch(app);
                 } else {
                   startSensorSearch(app);
                 }
               }},
    EventEntry{PortsUseFoundButton, EventKind::Click,
               [](App& app, int) {
                 useFoundSensor(app);
                 showPortMap(app);
                 showPortChoices(app);
               }},
    EventEntry{PortsCloseButton, EventKind::Click, [](App& app, int) { closeForm(app, kForm); }},
    EventEntry{0, EventKind::Close, [](App& app, int) { closeForm(app, kForm); }},
};

}  // namespace

std::span<const ControlSpec> portsFormControls() {
  return kControls;
}

void designPortsForm(App& app) {
  addFormControls(app, *findForm(app, kForm));
  app.kit.setSelection(kForm, PortsAssignChoice, app.settings.sensorPort - 1);
  app.kit.setEnabled(kForm, PortsUseFoundButton, false);
  showDevices(app);
  showPortMap(app);
}

void portsFormEvent(App& app, int controlId, EventKind event, int value) {
  answerEvent(kEvents, app, controlId, event, value);
}

void refreshPortsForm(App& app) {
  stepSensorSearch(app);
}

void portsFormClosed(App& app) {
  stopSensorSearch(app);
}

}  // namespace uhm
