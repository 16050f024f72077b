/*
 * Converts NavSettings to and from its fixed byte record. One table of offsets and member pointers
 * drives both directions, so an integer added there is written and read alike. The log file name
 * and the CRC lie outside the table and are handled separately. Decoding does not check the CRC,
 * so a caller that cares calls settingsCrcMatches() on the record itself.
 */
#include "formats/settings_record.h"

#include <algorithm>
#include <string>
#include <utility>

#include "protocol/byte_order.h"
#include "protocol/link_crc.h"
#include "text/windows1252.h"

namespace uhm {
namespace {

using Field = std::int32_t NavSettings::*;

// Offset of every integer of the record.
constexpr std::array<std::pair<std::size_t, Field>, 34> kIntegerFields = {{
    {0, &NavSettings::sensorPort},
    {4, &NavSettings::sensorBaud},
    {8, &NavSettings::outputPort},
    {12, &NavSettings::outputBaud},
    {16, &NavSettings::outputLineFormat},
    {20, &NavSettings::outputAutoStart},
    {24, &NavSettings::outputRate},
    {28, &NavSettings::outputFormat},
    {32, &NavSettings::logRate},
    {36, &NavSettings::logTime},
    {40, &NavSettings::logDate},
    {44, &NavSettings::logPitch},
    {48, &NavSettings::logRoll},
    {52, &NavSettings::logUhmHeading},
    {56, &NavSettings::logUrtHeading},
    {60, &NavSettings::logNsgHeading},
    {64, &NavSettings::logHeave},
    {68, &NavSettings::logOverwrite},
    {72, &NavSettings::logSeparator},
    {176, &NavSettings::headingSmoothing},
    {180, &NavSettings::attitudeSmoothing},
    {184, &NavSettings::temperatureUnit},
    {188, &NavSettings::heaveUnit},
    {192, &NavSettings::headingOffset},
    {196, &NavSettings::nsgHeadingOffset},
    {200, &NavSettings::pitchOffset},
    {204, &NavSettings::rollOffset},
    {208, &NavSettings::heaveOffset},
    {212, &NavSettings::reserved},
    {216, &NavSettings::useNsgHeading},
    {220, &NavSettings::useUhmHeading},
    {224, &NavSettings::pitchAlarmLimit},
    {228, &NavSettings::rollAlarmLimit},
    {232, &NavSettings::temperatureAlarmLimit},
}};

}  // namespace

SettingsRecord encodeSettings(const NavSettings& settings) {
  SettingsRecord record{};
  for (const auto& [offset, field] : kIntegerFields) {
    // The cast keeps the bit pattern of a negative value: -5 is stored as FB FF FF FF, and i32le()
    // reads it back as -5.
    putU32le(record, offset, static_cast<std::uint32_t>(settings.*field));
  }
  for (std::size_t i = 0; i < settings.logFileName.size(); ++i) {
    record[kLogFileNameOffset + i] = static_cast<std::uint8_t>(settings.logFileName[i]);
  }
  // Has to come last, as it covers every byte stored before it.
  putU16le(record, kSettingsCrcOffset, linkCrc16(0, record.data(), kSettingsCrcOffset));
  return record;
}

NavSettings decodeSettings(const SettingsRecord& record) {
  NavSettings settings;
  for (const auto& [offset, field] : kIntegerFields)
    settings.*field = i32le(record, offset);
  for (std::size_t i = 0; i < settings.logFileName.size(); ++i) {
    settings.logFileName[i] = static_cast<char>(record[kLogFileNameOffset + i]);
  }
  // Kept as stored, even when it does not match the bytes.
  settings.crc = u16le(record, kSettingsCrcOffset);
  return settings;
}

bool settingsCrcMatches(const SettingsRecord& record) {
  return linkCrc16(0, record.data(), kSettingsCrcOffset) == u16le(record, kSettingsCrcOffset);
}

void setLogFileName(NavSettings& settings, const std::string& path) {
  // Blanks first, so a shorter path leaves no tail of the longer one it replaces.
  settings.logFileName.fill(' ');
  const std::string_view kept = utf8Prefix(path, settings.logFileName.size());
  std::copy(kept.begin(), kept.end(), settings.logFileName.begin());
}

std::string logFileName(const NavSettings& settings) {
  std::string path(settings.logFileName.begin(), settings.logFileName.end());
  // Only trailing blanks go: in "a b  " the last other character is at 2, so 3 characters are
  // kept. A field of blanks alone finds none and gives an empty path.
  const auto end = path.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

}  // namespace uhm
