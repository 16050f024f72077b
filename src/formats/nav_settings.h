// NavSettings: the user's settings, kept in memory for the whole run. Field order, types and
// defaults are those of the stored 238-byte settings record.
#pragma once

#include <array>
#include <cstdint>

namespace uhm {

inline constexpr int kLogFileNameLength = 100;

// The codes the stored record uses. A switch is on at 1 and off at anything else.
inline constexpr std::int32_t kSettingOff = 0;
inline constexpr std::int32_t kSettingOn = 1;
constexpr bool isOn(std::int32_t setting) {
  return setting == kSettingOn;
}

enum TemperatureUnit : std::int32_t { kCelsius = 0, kFahrenheit = 1 };
enum HeaveUnit : std::int32_t { kMetresPerSecondSquared = 0, kFeetPerSecondSquared = 1 };
enum LogSeparator : std::int32_t {
  kCommaSeparator = 0,
  kSemicolonSeparator = 1,
  kTabSeparator = 2
};
enum OutputLineFormat : std::int32_t { kLineN81 = 0, kLineO82 = 1, kLineE71 = 2 };

struct NavSettings {
  std::int32_t sensorPort = 1;  // 1 = COM1 ... 10 = COM10
  std::int32_t sensorBaud = 2;  // 0 4800, 1 9600, 2 19200, 3 38400
  std::int32_t outputPort = 3;
  std::int32_t outputBaud = 1;  // 0 4800 ... 5 115200
  std::int32_t outputLineFormat = kLineN81;
  std::int32_t outputAutoStart = 0;
  std::int32_t outputRate = 1;    // rate choice index
  std::int32_t outputFormat = 6;  // telegram format index
  std::int32_t logRate = 5;
  std::int32_t logTime = 1;
  std::int32_t logDate = 1;
  std::int32_t logPitch = 1;
  std::int32_t logRoll = 1;
  std::int32_t logUhmHeading = 1;
  std::int32_t logUrtHeading = 1;
  std::int32_t logNsgHeading = 1;
  std::int32_t logHeave = 1;
  std::int32_t logOverwrite = 0;
  std::int32_t logSeparator = kCommaSeparator;
  std::array<char, kLogFileNameLength> logFileName = blankLogFileName();
  std::int32_t headingSmoothing = 1;
  std::int32_t attitudeSmoothing = 1;
  std::int32_t temperatureUnit = kCelsius;
  std::int32_t heaveUnit = kMetresPerSecondSquared;
  std::int32_t headingOffset = 0;     // whole degrees
  std::int32_t nsgHeadingOffset = 0;  // tenths of a degree
  std::int32_t pitchOffset = 0;       // tenths of a degree
  std::int32_t rollOffset = 0;        // tenths of a degree
  std::int32_t heaveOffset = 0;       // tenths of m/s²
  std::int32_t reserved = 1;
  std::int32_t useNsgHeading = 1;
  std::int32_t useUhmHeading = 0;
  std::int32_t pitchAlarmLimit = 45;  // whole degrees
  std::int32_t rollAlarmLimit = 45;
  std::int32_t temperatureAlarmLimit = 50;  // whole degrees C
  std::uint16_t crc = 0;

  static constexpr std::array<char, kLogFileNameLength> blankLogFileName() {
    std::array<char, kLogFileNameLength> name{};
    name.fill(' ');
    return name;
  }
};

// Every field to its default; the checksum is left for the next save to compute.
void applyDefaultSettings(NavSettings& settings);

}  // namespace uhm
