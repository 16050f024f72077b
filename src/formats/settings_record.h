// The stored form of NavSettings: 238 bytes, 59 little-endian 32-bit integers and a 100-byte
// text around them, then the link CRC-16 of the first 236 bytes. Written and read field by
// field, so the file is the same whatever the compiler does with the struct.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "formats/nav_settings.h"

namespace uhm {

inline constexpr std::size_t kSettingsRecordBytes = 238;
inline constexpr std::size_t kSettingsCrcOffset = 236;
inline constexpr std::size_t kLogFileNameOffset = 76;

using SettingsRecord = std::array<std::uint8_t, kSettingsRecordBytes>;

// The record of the settings with its CRC computed (the settings' own crc field is ignored).
SettingsRecord encodeSettings(const NavSettings& settings);
// The settings a record holds, its stored CRC included; no check is made here.
NavSettings decodeSettings(const SettingsRecord& record);
// True when the stored CRC matches the first 236 bytes.
bool settingsCrcMatches(const SettingsRecord& record);

// Stores a log file path (UTF-8): blank-padded to 100 bytes, cut to at most its first 100
// without splitting a character.
void setLogFileName(NavSettings& settings, const std::string& path);
// The stored path without its padding.
std::string logFileName(const NavSettings& settings);

}  // namespace uhm
