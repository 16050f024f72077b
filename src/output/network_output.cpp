#include "output/network_output.h"

#include <span>

#include "core/config_files.h"
#include "core/status_list.h"
#include "formats/setting_choices.h"
#include "platform/files.h"
#include "protocol/telegrams.h"

namespace uhm {
namespace {

constexpr const char* kNetworkFileName = "network.cfg";

}  // namespace

void loadNetworkConfig(App& app) {
  const UserFile user = readConfigFile(app, kNetworkFileName, networkFileTemplate());
  if (!user.unreadable.empty()) {
    addTimedStatusLine(app, std::string(" Configs/") + kNetworkFileName + ": " + user.unreadable +
                                "; network output off");
  }
  if (!user.text) return;
  const NetworkFile file = parseNetworkFile(*user.text);
  reportFileProblems(app, kNetworkFileName, file.errors);
  app.networkConfig.merge(file.config);
}

std::string describeTelegrams(const NavSettings& settings) {
  const std::string name = telegramFormatName(settings.outputFormat);
  return (name.empty() ? "of format " + std::to_string(settings.outputFormat) : name) + " at " +
         std::string(choiceAt(kRateChoiceNames, settings.outputRate, "an unknown rate"));
}

std::string describeNetworkTelegrams(const NavSettings& settings, const NetworkConfig& network) {
  return " Telegrams " + describeTelegrams(settings) + " to" + describeDestinations(network);
}

bool startNetworkOutput(App& app) {
  if (app.network == nullptr || app.networkConfig.empty()) return false;
  if (app.network->running()) return true;
  std::string error;
  const bool complete = app.network->start(app.networkConfig, error);
  addTimedStatusLine(app, describeNetworkTelegrams(app.settings, app.networkConfig));
  if (!complete) addTimedStatusLine(app, " Network output: " + error);
  return app.network->running();
}

void stopNetworkOutput(App& app) {
  if (app.network != nullptr && app.network->running()) app.network->stop();
}

void sayNetworkNews(App& app) {
  if (app.network == nullptr) return;
  for (const std::string& news : app.network->takeNews())
    addTimedStatusLine(app, " Telegrams: " + news);
}

void sendToNetwork(App& app, const std::string& telegram) {
  if (app.network == nullptr || !app.network->running() || telegram.empty()) return;
  app.network->send(
      std::span(reinterpret_cast<const std::uint8_t*>(telegram.data()), telegram.size()));
}

}  // namespace uhm
