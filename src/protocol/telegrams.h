// Heading telegrams of other makers' instruments, built as pure functions of the values.
#pragma once

#include <cstdint>
#include <string>

namespace uhm {

inline constexpr int kTelegramFormatCount = 20;

// The values one telegram is built from, copied once so all its fields are of one moment.
struct TelegramValues {
  float heading = 0;  // degrees
  float pitch = 0;
  float roll = 0;
  float heave = 0;          // m/s²
  std::int16_t accelX = 0;  // hundredths of m/s²
  std::int16_t accelY = 0;
  bool waterAlarm = false;
  bool uhmDataSeen = false;
};

struct Telegram {
  std::string text;     // the bytes sent
  std::string display;  // readable: "<cr><lf>" for the line end, bytes in hex for format 0
};

// One telegram of a format (0-19). A format that sends several sentences in turn (the Octans
// formats, 10 and 11) sends the one of `phase` (0 to its phases - 1), and the caller advances
// it. Another index gives two empty texts.
Telegram buildTelegram(int format, const TelegramValues& values, int phase);

// The list entry a user sees for a format.
const char* telegramFormatName(int format);
// How many sentences a format sends in turn: 1 for most, and for an index outside the table.
int telegramPhases(int format);

// "$" + body + "*" + NMEA checksum + CR LF.
std::string nmeaSentence(const std::string& body);

}  // namespace uhm
