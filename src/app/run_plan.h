// What each part of a run does, one line each: what goes where, or why it is off and what
// turns it on. A headless start says the outputs that are off (those that run say so as they
// start); --print-config says every line before anything starts.
#pragma once

#include <string>
#include <vector>

#include "core/app.h"

namespace uhm {

struct PlanLine {
  bool on = false;
  std::string text;  // a status-list text: it starts with a space
};

// From the settings and the configuration as loaded; nothing is opened or started.
std::vector<PlanLine> runPlan(const App& app);

// The lines of the outputs that are off, in the status list.
void sayOutputsOff(App& app);

}  // namespace uhm
