// Who has a device open, read from /proc as fuser does. Many programs hold a serial port
// without making it exclusive or leaving a lock file (a logger, screen, a script), and the line
// settings belong to the device, so a port anyone holds is not ours to set.
#pragma once

#include <string>

namespace uhm {

// True when a process we may look at (this one included) has the device open. The process that
// holds a pseudo-terminal's master end is the device itself (a simulator, a tunnel): its own
// hold on the terminal does not count.
bool deviceHeldOpen(const std::string& device);

}  // namespace uhm
