#include "app/print_config_command.h"

#include "app/run_plan.h"
#include "output/network_output.h"
#include "output/signalk_output.h"
#include "output/telemetry_output.h"
#include "setup/run_settings_file.h"
#include "setup/settings_file.h"

namespace uhm {

int printConfigCommand(App& app, std::FILE* out) {
  app.run.onlyLooking = true;
  std::error_code error;
  const bool settingsFileThere = std::filesystem::exists(settingsFilePath(app), error);
  loadSettingsAtStartup(app);
  const NavSettings fromFile = app.settings;
  const std::uint64_t settingsLines = app.statusLog.written();
  loadRunSettings(app);
  loadNetworkConfig(app);
  loadTelemetryConfig(app);
  loadSignalKConfig(app);

  std::fprintf(out, "# uhmnav --print-config: what a run with these options would do, from %s\n",
               app.paths.programFolder.string().c_str());
  if (!settingsFileThere) {
    std::fprintf(out, "# No settings file yet (Configs/%s): its defaults stand.\n",
                 kSettingsFileName);
  }
  std::fprintf(out, "#\n# The settings, as Configs/%s writes them, and where each comes from:\n%s",
               kRunSettingsFileName,
               runSettingsText(app.settings, fromFile, app.run.settings).c_str());
  std::fprintf(out, "#\n# What it does:\n");
  for (const PlanLine& line : runPlan(app))
    std::fprintf(out, "%s\n", line.text.c_str());
  std::uint64_t read = settingsLines;
  bool heading = false;
  app.statusLog.readSince(read, [&](const StatusLine& line) {
    if (!heading) std::fprintf(out, "#\n# What the files say:\n");
    heading = true;
    std::fprintf(out, "%s\n", line.text.c_str());
  });
  return app.run.configProblems == 0 ? 0 : 1;
}

}  // namespace uhm
