#include "output/third_party_output.h"

#include <span>
#include <string>

#include "core/form_names.h"
#include "core/panel_lamps.h"
#include "core/picture_set.h"
#include "core/status_list.h"
#include "formats/setting_choices.h"
#include "link/serial_link.h"
#include "output/network_output.h"
#include "protocol/telegrams.h"

namespace uhm {
namespace {

constexpr const char* kOutputDisabled = " ** Output disabled  ** ";

// The main window's output light as the output stands.
void showOutputLight(App& app) {
  setLamp(app.state, Lamp::Output, app.state.outputActive ? LampColour::Green : LampColour::Grey);
}

bool networkRunning(const App& app) {
  return app.network != nullptr && app.network->running();
}

// Opens the port for telegrams with the start-up's status lines and failure box.
bool openForOutput(App& app) {
  NavState& s = app.state;
  const std::string port = " COM" + std::to_string(app.settings.outputPort);
  if (openOutputPort(app)) {
    s.outputPortState = PortState::Open;
    s.outputActive = true;
    addTimedStatusLine(app, port + " opened OK for TPO");
    addTimedStatusLine(app, describeSerialTelegrams(app.settings));
    return true;
  }
  s.outputPortState = PortState::OpenFailed;
  s.outputActive = false;
  addTimedStatusLine(app, port + " open Failed!");
  showOutputPortFailure(app, kMainForm, false);
  return false;
}

// The network goes with the output: a gateway may send telegrams with no serial port at all.
bool startOutput(App& app) {
  NavState& s = app.state;
  const bool serial = s.outputPortState == PortState::Open || openForOutput(app);
  const bool network = startNetworkOutput(app);
  s.outputActive = serial || network;
  return s.outputActive;
}

}  // namespace

std::string describeSerialTelegrams(const NavSettings& settings) {
  return " Telegrams " + describeTelegrams(settings) + " to COM" +
         std::to_string(settings.outputPort) + " (" +
         std::to_string(choiceAt(kOutputBauds, settings.outputBaud, 0)) + ", " +
         std::string(choiceAt(kOutputLineFormatNames, settings.outputLineFormat, "?")) + ")";
}

void outputTick(App& app) {
  NavState& s = app.state;
  if (!s.outputActive) return;
  // A count already past a divider that was just lowered sends at once instead of never.
  if (++s.outputTickCount < s.outputTickDivider) return;
  transmitTelegram(app);
  s.outputTickCount = 0;
}

std::string transmitTelegram(App& app) {
  NavState& s = app.state;
  const int format = app.settings.outputFormat;
  TelegramValues values;
  values.heading = s.heading;
  values.pitch = s.pitch;
  values.roll = s.roll;
  values.heave = s.heave;
  values.accelX = s.accelX;
  values.accelY = s.accelY;
  values.waterAlarm = s.uhmWaterAlarm == 1 || s.urtWaterAlarm == 1;
  values.uhmDataSeen = s.uhmDataSeen;
  const Telegram telegram = buildTelegram(format, values, s.octansPhase);
  // Sentences that take turns: the phase carries on across a change of format.
  const int phases = telegramPhases(format);
  if (phases > 1) s.octansPhase = (s.octansPhase + 1) % phases;
  if (!telegram.text.empty() && s.outputPortState == PortState::Open) {
    app.ports.writeBytes(PortSlot::Output,
                         std::span(reinterpret_cast<const std::uint8_t*>(telegram.text.data()),
                                   telegram.text.size()));
  }
  sendToNetwork(app, telegram.text);
  s.outputLiveText = telegram.display;
  return telegram.text;
}

void enableOutput(App& app) {
  static_cast<void>(startOutput(app));
  showOutputLight(app);
}

void disableOutput(App& app) {
  NavState& s = app.state;
  stopNetworkOutput(app);
  if (s.outputPortState == PortState::Open) closeOutputPort(app);
  s.outputPortState = PortState::Closed;
  s.outputActive = false;
  showOutputLight(app);
  s.outputLiveText = kOutputDisabled;
}

void followOutputPort(App& app) {
  NavState& s = app.state;
  // Telegrams for a port that did not open go nowhere, unless the network still takes them.
  if (s.outputPortState != PortState::Open) s.outputActive = s.outputActive && networkRunning(app);
  showOutputLight(app);
  if (!s.outputActive) s.outputLiveText = kOutputDisabled;
}

void startNetworkTelegrams(App& app) {
  NavState& s = app.state;
  s.outputActive = startNetworkOutput(app) || s.outputActive;
  showOutputLight(app);
}

void autoStartOutput(App& app) {
  setLamp(app.state, Lamp::Output, startOutput(app) ? LampColour::Green : LampColour::Grey);
}

}  // namespace uhm
