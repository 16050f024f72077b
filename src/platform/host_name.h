// This machine's name on the network, as the system has it.
#pragma once

#include <string>

namespace uhm {

// Empty when the system does not say.
std::string localHostName();

}  // namespace uhm
