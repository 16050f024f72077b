// This machine's name on the network, as the system has it, and a short tag of its own.
#pragma once

#include <filesystem>
#include <string>

namespace uhm {

// Empty when the system does not say.
std::string localHostName();

// Eight hex digits of a hash of the machine's id (/etc/machine-id, or D-Bus's copy): the same
// at every start of this machine, different on a clone that kept the host name but was given
// an id of its own. The id itself is not shown, as systemd asks. Empty when there is none.
std::string machineTag();
std::string machineTagOf(const std::filesystem::path& machineIdFile);

}  // namespace uhm
