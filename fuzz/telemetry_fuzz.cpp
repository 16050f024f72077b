// libFuzzer target: the telemetry's configuration file and its JSON strings over any bytes. The
// file only ever yields values inside their bounds and a name that is one safe topic level;
// any text becomes a JSON string of valid UTF-8 with no raw control character or bare quote.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/telemetry_config.h"
#include "protocol/json_text.h"
#include "protocol/telemetry_messages.h"

namespace {

// Valid UTF-8, checked independently of the code under test: the length each lead byte
// announces, continuation bytes after it, no overlong form, surrogate or value past U+10FFFF.
bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = lead < 0x80         ? 1
                         : lead >> 5 == 0x6  ? 2
                         : lead >> 4 == 0xE  ? 3
                         : lead >> 3 == 0x1E ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t value = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      if (byte(i + k) >> 6 != 0x2) return false;
      value = (value << 6) | (byte(i + k) & 0x3Fu);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const uhm::TelemetryFile file = uhm::parseTelemetryFile(text);
  const uhm::TelemetryConfig& config = file.config;
  if (config.statesPerSecond < 1 || config.statesPerSecond > uhm::kMostStatesPerSecond) {
    __builtin_trap();
  }
  if (config.keepAliveSeconds < uhm::kLeastKeepAliveSeconds ||
      config.keepAliveSeconds > uhm::kMostKeepAliveSeconds) {
    __builtin_trap();
  }
  if (!config.name.empty() && !uhm::isInstallationName(config.name)) __builtin_trap();
  if (config.host.find_first_of(" \t\r\n") != std::string::npos) __builtin_trap();

  const std::string json = uhm::jsonString(text);
  if (json.size() < 2 || json.front() != '"' || json.back() != '"') __builtin_trap();
  if (!isValidUtf8(json)) __builtin_trap();
  for (std::size_t i = 1; i + 1 < json.size(); ++i) {
    const auto c = static_cast<unsigned char>(json[i]);
    if (c < 0x20 || c == 0x7F) __builtin_trap();
    if (c == '\\') {
      ++i;  // the escaped character
    } else if (c == '"') {
      __builtin_trap();
    }
  }
  return 0;
}
