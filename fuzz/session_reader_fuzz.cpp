// libFuzzer target: a session recording read from any bytes. The reader must only ever give
// whole records whose check matched, stop at the first damage with a reason, and never read
// past the input.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "formats/session_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  uhm::SessionReader reader(in);
  std::size_t payload = 0;
  while (const auto record = reader.next()) {
    payload += record->payload.size() + uhm::kRecordOverhead;
    if (record->payload.size() > uhm::kMaxRecordPayload) __builtin_trap();
  }
  if (payload > size) __builtin_trap();
  if (reader.offset() > size) __builtin_trap();
  // Whatever stopped the reading short is said.
  if (reader.offset() < size && reader.headerRead() && reader.error().empty()) __builtin_trap();
  return 0;
}
