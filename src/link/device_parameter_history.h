// The device's parameters as the service history keeps them: the values its data pages report
// and the commands that set them, so a change is written with the value it replaced.
#pragma once

#include <string>

#include "core/app.h"
#include "protocol/command_numbers.h"

namespace uhm {

struct ParametersRead {
  std::string details;  // JSON: the reported values under stable names; empty when none
  std::string summary;
};
// The parameters the device has reported since its port opened or its frames last stopped.
ParametersRead parametersRead(const NavState& s);

// After a command went to the device: a parameter sent is written with the value it replaced
// (the one the device last reported), an action with what it was. Other commands write nothing.
void recordCommandSent(App& app, Command number);

// A bias measurement that has ended (stopped by the user or by movement) is written with its
// figures; called on the tick.
void followBiasMeasurement(App& app);

}  // namespace uhm
