#include "platform/host_name.h"

#include <unistd.h>

#include <array>

namespace uhm {

std::string localHostName() {
  std::array<char, 256> name{};
  // A name longer than the buffer is cut without its terminator: the last byte stays zero.
  if (::gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
}

}  // namespace uhm
