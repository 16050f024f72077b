// uhmnav: display and service terminal for subsea heading and attitude sensors.
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QStandardPaths>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/app_client.h"
#include "app/command_line.h"
#include "app/demo_sensor.h"
#include "app/deviation_card_command.h"
#include "app/find_sensor_command.h"
#include "app/history_command.h"
#include "app/plot_command.h"
#include "app/print_config_command.h"
#include "app/service_history_opening.h"
#include "app/shutdown.h"
#include "app/signal_shutdown.h"
#include "core/app.h"
#include "core/form_names.h"
#include "platform/files.h"
#include "platform/headless_kit.h"
#include "platform/mosquitto_telemetry.h"
#include "platform/paths.h"
#include "platform/posix_port_probe.h"
#include "platform/qt_deviation_card.h"
#include "platform/qt_kit.h"
#include "platform/qt_network_probe.h"
#include "platform/qt_serial_devices.h"
#include "platform/qt_serial_ports.h"
#include "platform/qt_signalk_network.h"
#include "platform/qt_telegram_network.h"
#include "platform/system_clock.h"

namespace {

// Reports unusable arguments; true when the program should stop with `exitCode`.
bool stopOnArguments(const uhm::CommandLine& commandLine, int& exitCode) {
  if (!commandLine.error.empty()) {
    std::fprintf(stderr, "uhmnav: %s\n%s", commandLine.error.c_str(), uhm::usageText().c_str());
    exitCode = 2;
    return true;
  }
  if (commandLine.help) {
    std::fputs(uhm::usageText().c_str(), stdout);
    exitCode = 0;
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  uhm::settleCreationMask();
  int exitCode = 0;
  // Our own options are checked before Qt starts, so a mistake is reported even where no
  // display is available; what is left after Qt took its options is checked strictly.
  const std::vector<std::string> allArguments(argv + 1, argv + argc);
  const uhm::CommandLine early = uhm::parseCommandLine(allArguments, true);
  if (stopOnArguments(early, exitCode)) return exitCode;

  if (!early.deviationCardTable.empty()) {
    // A card needs fonts and a painter, not a screen: it is drawn off-screen wherever it runs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication painting(argc, argv);
    return uhm::writeDeviationCardCommand(early.deviationCardTable, early.deviationCardOutput);
  }

  if (!early.plotInput.empty()) {
    // Charts are widgets: an application of widgets, on no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication painting(argc, argv);
    return uhm::plotCommand(early.plotInput, early.plotOutput,
                            {early.plotLogZoneMinutes, early.plotHeadingWrapped});
  }

  // Headless, the program needs no display and no window system: Qt's core only.
  QCoreApplication::setApplicationName("uHMNav");
  const std::unique_ptr<QCoreApplication> qtApplication =
      early.headless || early.findSensor || early.history || early.printConfig
          ? std::make_unique<QCoreApplication>(argc, argv)
          : std::make_unique<QApplication>(argc, argv);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const uhm::CommandLine commandLine = uhm::parseCommandLine(arguments);
  if (stopOnArguments(commandLine, exitCode)) return exitCode;

  const std::filesystem::path binaryFolder = QCoreApplication::applicationDirPath().toStdString();
  // Reading a history writes nothing: a folder or medium that cannot be written to will do.
  if (commandLine.history && (!commandLine.historyFile.empty() || commandLine.home)) {
    const std::filesystem::path file =
        !commandLine.historyFile.empty()
            ? std::filesystem::path(commandLine.historyFile)
            : uhm::Paths::under(*commandLine.home, binaryFolder).serviceHistoryFile();
    return uhm::historyCommand(file, commandLine.historyDevice, commandLine.historyJson);
  }
  const std::filesystem::path userDataFolder =
      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
  // Root never writes beside the program: from the package that is /usr/lib/uhmnav. Looking at
  // what a run would do makes no folder either.
  const bool newHomeToLookAt =
      commandLine.printConfig && commandLine.home && !std::filesystem::exists(*commandLine.home);
  const uhm::FolderChoice folder = newHomeToLookAt
                                       ? uhm::FolderChoice{commandLine.home, {}}
                                       : uhm::chooseProgramFolder(commandLine.home, binaryFolder,
                                                                  userDataFolder, ::geteuid() != 0);
  if (!folder.folder) {
    std::fprintf(stderr, "uhmnav: no folder to work in: %s\n", folder.error.c_str());
    return 1;
  }
  if (commandLine.findSensor) {
    return uhm::findSensorCommand(uhm::Paths::under(*folder.folder, binaryFolder));
  }

  if (commandLine.history) {
    return uhm::historyCommand(uhm::Paths::under(*folder.folder, binaryFolder).serviceHistoryFile(),
                               commandLine.historyDevice, commandLine.historyJson);
  }

  std::unique_ptr<uhm::Kit> kit;
  if (commandLine.headless || commandLine.printConfig) {
    kit = std::make_unique<uhm::HeadlessKit>(stdout, commandLine.trace);
  } else {
    kit = std::make_unique<uhm::QtKit>(commandLine.trace);
  }
  uhm::QtSerialPorts ports;
  uhm::SystemClock clock;
  uhm::PosixPortProbe localProbe;  // outlives the app and any search it runs
  uhm::NetworkAwareProbe portProbe(localProbe, [&clock] { return clock.monotonicMilliseconds(); });
  uhm::MosquittoTelemetry telemetry;  // outlives the app, which stops it at its end
  auto app = std::make_unique<uhm::App>(*kit, ports, clock,
                                        uhm::Paths::under(*folder.folder, binaryFolder));

  if (commandLine.headless) app->statusEcho = stdout;
  app->run.headless = commandLine.headless;
  app->run.settings = commandLine.settings;
  app->run.networkOnCommandLine = !commandLine.network.empty();
  app->recordPath = commandLine.record;
  app->logAtStartup = commandLine.log;
  uhm::QtTelegramNetwork network;
  app->network = &network;
  app->networkConfig = commandLine.network;
  app->telemetry = &telemetry;
  app->telemetryOverrides = commandLine.telemetry;
  uhm::QtSignalKNetwork signalK;
  app->signalK = &signalK;
  app->signalKTargets = commandLine.signalK;
  app->paletteOverride = commandLine.palette;
  app->writeDeviationCard = uhm::writeDeviationCardPdf;
  app->listSerialDevices = uhm::listSerialDevices;
  app->portProbe = &portProbe;
  if (commandLine.printConfig) {
    if (!commandLine.demo.empty()) app->sensorDeviceOverride = "the simulated " + commandLine.demo;
    return uhm::printConfigCommand(*app, stdout);
  }
  uhm::ServiceHistoryOpening history = uhm::openServiceHistory(app->paths, clock);
  const std::unique_ptr<uhm::ServiceHistory> historyInUse =
      uhm::writtenOffTheProgramsThread(history);
  app->history = historyInUse.get();
  app->historyNotice = history.notice;
  uhm::DemoSensor demo;
  std::vector<std::string> simulatorArguments;
  // The demo's simulator is also a reference gyro, so the heading calibration can be tried.
  if (!commandLine.demo.empty()) {
    simulatorArguments = {"--device", commandLine.demo, "--reference-pty"};
  }
  if (!commandLine.replay.empty()) {
    // The replay waits for this program to open its port and let the line settle.
    simulatorArguments = {"--replay", commandLine.replay, "--start-after", "2"};
    if (!commandLine.speed.empty()) {
      simulatorArguments.insert(simulatorArguments.end(), {"--speed", commandLine.speed});
    }
  }
  if (!simulatorArguments.empty()) {
    std::string error;
    const uhm::DemoSensor::Lines lines =
        demo.start((binaryFolder / "uhmsim").string(), simulatorArguments, error);
    app->sensorDeviceOverride = lines.sensor;
    app->referenceDeviceOverride = lines.reference;
    if (app->sensorDeviceOverride.empty()) {
      std::fprintf(stderr, "uhmnav: the simulated sensor could not be started: %s\n",
                   error.c_str());
      return 1;
    }
  }

  uhm::AppClient client(*app);
  if (commandLine.trendsSpan) client.openTrendsAtStart(*commandLine.trendsSpan);
  const uhm::SignalShutdown onSignal([&] {
    if (kit->formExists(uhm::kMainForm)) uhm::shutdown(*app);
  });
  exitCode = kit->run(client);
  if (historyInUse) {
    if (const std::string left = historyInUse->finishWrites(); !left.empty()) {
      std::fprintf(stderr, "uhmnav: service history: %s\n", left.c_str());
    }
  }
  return exitCode;
}
