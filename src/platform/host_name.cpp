#include "platform/host_name.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace uhm {

std::string localHostName() {
  std::array<char, 256> name{};
  // A name longer than the buffer is cut without its terminator: the last byte stays zero.
  if (::gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
}

std::string machineTagOf(const std::filesystem::path& machineIdFile) {
  std::ifstream in(machineIdFile);
  std::string id;
  if (!(in >> id) || id.empty()) return {};
  // FNV-1a, 64 bits: short, stable and one-way enough for a name.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : id) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  std::array<char, 17> text{};
  std::snprintf(text.data(), text.size(), "%08llx", static_cast<unsigned long long>(hash >> 32));
  return text.data();
}

std::string machineTag() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string tag = machineTagOf(file);
    if (!tag.empty()) return tag;
  }
  return {};
}

}  // namespace uhm
