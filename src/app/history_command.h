// `uhmnav --history [DEVICE] [--json]`: the service history read from the command line.
#pragma once

#include <filesystem>
#include <string>

namespace uhm {

// The history file read, never changed (a damaged one is not set aside: that is a run's to
// do). Without a device: every device seen, with its last event. With one (a serial number,
// TYPE-SERIAL or a port as the list shows it): that device's events, or its export as JSON.
// 0 when printed, 1 when the history cannot be opened or no such device is in it.
int historyCommand(const std::filesystem::path& file, const std::string& device, bool json);

}  // namespace uhm
