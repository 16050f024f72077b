#include "app/run_plan.h"

#include "core/status_list.h"
#include "link/serial_link.h"
#include "output/network_output.h"
#include "output/third_party_output.h"
#include "platform/host_name.h"
#include "platform/port_names.h"
#include "setup/data_logger.h"
#include "setup/run_settings_file.h"

namespace uhm {
namespace {

const std::string kRunFile = std::string("Configs/") + kRunSettingsFileName;

std::string deviceOfPort(const App& app, int port) {
  const std::optional<std::string> device = portDevice(app.paths.settingsFolder, port);
  return device ? " on " + *device
                : ": COM" + std::to_string(port) + " names no device (Configs/serialports.cfg)";
}

PlanLine sensorLine(const App& app) {
  const NavSettings& n = app.settings;
  const std::string device = app.sensorDeviceOverride.empty() ? deviceOfPort(app, n.sensorPort)
                                                              : " on " + app.sensorDeviceOverride;
  return {true, " Sensor on COM" + std::to_string(n.sensorPort) + " at " +
                    std::to_string(sensorBaudRate(n.sensorBaud)) + device};
}

PlanLine serialTelegramsLine(const App& app) {
  const NavSettings& n = app.settings;
  if (isOn(n.outputAutoStart)) {
    return {true, describeSerialTelegrams(n) + deviceOfPort(app, n.outputPort)};
  }
  return {false, " Telegrams to COM" + std::to_string(n.outputPort) +
                     ": off, Auto Start is off (auto-start = yes in " + kRunFile + " starts them)"};
}

PlanLine networkTelegramsLine(const App& app) {
  const NetworkConfig& network = app.networkConfig;
  if (network.empty()) {
    return {false,
            " Telegrams to the network: off, no destination (--udp HOST:PORT, --tcp PORT or "
            "Configs/network.cfg)"};
  }
  if (app.run.networkOnCommandLine || isOn(app.settings.outputAutoStart)) {
    return {true, describeNetworkTelegrams(app.settings, network)};
  }
  return {false, " Telegrams to" + describeDestinations(network) +
                     ": off, Auto Start is off (auto-start = yes in " + kRunFile +
                     " starts them, as destinations given with --udp or --tcp do)"};
}

PlanLine logLine(const App& app) {
  const std::string file = runLogFileName(app);
  if (app.logAtStartup) return {true, describeLogging(file, app.settings)};
  return {false,
          " Logging: off (--log, or log = yes in " + kRunFile + ", starts it, to " + file + ")"};
}

PlanLine signalKLine(const App& app) {
  if (app.signalKConfig.enabled()) return {true, describeSignalK(app.signalKConfig)};
  return {false, " Signal K: off, no server named (--signalk or Configs/signalk.cfg)"};
}

PlanLine telemetryLine(const App& app) {
  const TelemetryConfig& config = app.telemetryConfig;
  if (!config.enabled()) {
    return {false, " MQTT: off, no broker named (--mqtt or Configs/mqtt.cfg)"};
  }
  const std::string name =
      config.name.empty() ? installationNameFromHost(localHostName()) : config.name;
  return {true, " MQTT: publishing to " + brokerText(config.host, config.brokerPort()) +
                    (config.tls ? " with TLS" : "") + " under uhmnav/" + name + "/"};
}

}  // namespace

std::vector<PlanLine> runPlan(const App& app) {
  return {sensorLine(app), serialTelegramsLine(app), networkTelegramsLine(app),
          logLine(app),    signalKLine(app),         telemetryLine(app)};
}

void sayOutputsOff(App& app) {
  for (const PlanLine& line : runPlan(app)) {
    if (!line.on) addTimedStatusLine(app, line.text);
  }
}

}  // namespace uhm
