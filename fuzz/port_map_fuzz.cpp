// libFuzzer target: the port map file's parser over any text. It only ever yields port
// numbers it read as one or two digits and devices without surrounding blanks.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/port_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto map = uhm::parsePortMap(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& [port, device] : map) {
    if (port < 0 || port > 99 || device.empty()) __builtin_trap();
    if (device.front() == ' ' || device.back() == ' ' || device.back() == '\r') __builtin_trap();
  }
  return 0;
}
