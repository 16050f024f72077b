// NavSettings: the user's settings, kept in memory for the whole run. Field order, types and
// defaults are those of the stored 238-byte settings record.
#pragma once

#include <array>
#include <cstdint>

namespace uhm {

inline constexpr int kLogFileNameLength = 100;

struct NavSettings {
  std::int32_t sensorPort = 1;  // 1 = COM1 ... 10 = COM10
  std::int32_t sensorBaud = 2;  // 0 4800, 1 9600, 2 19200, 3 38400
  std::int32_t outputPort = 3;
  std::int32_t outputBaud = 1;        // 0 4800 ... 5 115200
  std::int32_t outputLineFormat = 0;  // 0 N,8,1  1 O,8,2  2 E,7,1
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
  std::int32_t logSeparator = 0;  // 0 comma, 1 semicolon, 2 tab
  std::array<char, kLogFileNameLength> logFileName = blankLogFileName();
  std::int32_t headingSmoothing = 1;
  std::int32_t attitudeSmoothing = 1;
  std::int32_t temperatureUnit = 0;   // 0 °C, 1 °F
  std::int32_t heaveUnit = 0;         // 0 m/s², 1 ft/s²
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
