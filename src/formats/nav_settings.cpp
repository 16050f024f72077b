/*
 * Resets the settings record to its defaults, carrying the stored checksum across.
 */
#include "formats/nav_settings.h"

namespace uhm {

void applyDefaultSettings(NavSettings& settings) {
  const std::uint16_t crc = settings.crc;
  settings = NavSettings{};
  settings.crc = crc;
}

}  // namespace uhm
