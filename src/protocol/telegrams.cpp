#include "protocol/telegrams.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "protocol/digit_mask.h"

namespace uhm {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr float kFeetPerMetre = 3.28083f;  // as a 32-bit float: 3.2808299
constexpr float kCentimetresPerFoot = 30.48f;

constexpr std::array<const char*, kTelegramFormatCount> kFormatNames = {
    "Robertson SKR80/82",
    "Robertson short variable length",
    "Robertson short fixed length",
    "Robertson long variable length",
    "Robertson long fixed length",
    "SG Brown",
    "NMEA $HEHDT",
    "NMEA $HCHDM",
    "Digilog ASCII",
    "Oceantools OTG64 ASCII",
    "Octans Gyrocompass 1",
    "Octans Gyrocompass 2",
    "TOKIMEC $PTVG",
    "NMEA $HCHDT",
    "NMEA $HCHDG (Honeywell HMR3000)",
    "NMEA $PTNTHPR (Honeywell HMR3000)",
    "NMEA $GPHDT (Trimble MS860)",
    "Head, Pitch, Roll & INS accelerations in ms-2",
    "Head, Pitch, Roll & INS accelerations in fts-2",
    "Contact Orvane for additional formats!",
};

std::string robertsonStatus(const TelegramValues& v) {
  return v.waterAlarm ? "10" : "00";
}

// "+" and the value, or "-" and its magnitude.
std::string signedField(double value, int integerDigits, int decimals) {
  return (value < 0 ? "-" : "+") + maskNumber(std::fabs(value), integerDigits, decimals);
}

// Digilog-style tenths field: "P+0000" at zero, sign and four digits of the magnitude.
std::string tenthsField(char letter, float angle) {
  const double tenths = 10.0 * static_cast<double>(angle);
  std::string field(1, letter);
  if (tenths == 0.0) return field + "+0000";
  return field + (tenths > 0 ? "+" : "-") + maskNumber(std::fabs(tenths), 4, 0);
}

// A signed hundredths-of-a-unit acceleration field: "X+00.12", "X-00.05".
std::string accelerationField(char letter, double value) {
  return std::string(1, letter) + (value >= 0 ? "+" : "-") + maskNumber(std::fabs(value), 2, 2);
}

// TOKIMEC angle: sign, whole degrees "00", minutes "00" and the letter with a comma.
std::string tokimecField(double angle, bool pitch) {
  const double magnitude = std::fabs(angle);
  const double degrees = std::trunc(magnitude);
  const double minutes = std::trunc(std::fabs((magnitude - degrees) * 60.0));
  char sign = pitch ? (angle >= 0 ? ' ' : '-') : (angle >= 0 ? '-' : ' ');
  return std::string(1, sign) + maskNumber(degrees, 2, 0) + maskNumber(minutes, 2, 0) +
         (pitch ? "P," : "R,");
}

std::string octansSentence(const TelegramValues& v, int phase, bool withHeave) {
  const double p = v.pitch;
  const double r = v.roll;
  switch (phase) {
    case 0:
      return nmeaSentence("HEHDT," + maskNumber(v.heading, 1, 1) + ",T");
    case 1: {
      std::string body = "PHTRH,";
      body += p < 0 ? maskNumber(-p, 1, 2) + ",P," : maskNumber(p, 1, 2) + ",M,";
      body += r < 0 ? maskNumber(-r, 1, 2) + ",B" : maskNumber(r, 1, 2) + ",T";
      if (withHeave) {
        const double heave = v.heave;
        body += heave < 0 ? "," + maskNumber(-heave, 1, 1) + ",U"
                          : "," + maskNumber(heave, 1, 1) + ",O";
      }
      return nmeaSentence(body);
    }
    default:
      return nmeaSentence(v.uhmDataSeen ? "PHINF,00000000" : "PHINF,00000007");
  }
}

// Robertson SKR80/82: four bytes, the high nibble numbering the byte, the low one a digit of
// the heading truncated (not rounded) from its 32-bit value.
Telegram robertsonSkr(float heading) {
  const double h = heading;
  const auto digit = [](double value, int highest) {
    const auto d = static_cast<int>(std::trunc(value));
    return d >= 0 && d <= highest ? d : 0;
  };
  const int d100 = digit(h / 100.0, 3);
  const int d10 = digit((h - 100.0 * d100) / 10.0, 9);
  const int d1 = digit(h - (10.0 * d10 + 100.0 * d100), 9);
  const int d01 = digit(10.0 * (h - std::trunc(h)), 9);
  Telegram t;
  const int digits[4] = {d100, d10, d1, d01};
  for (int i = 0; i < 4; ++i) {
    t.text += static_cast<char>(16 * i + digits[i]);
    t.display += "<0x" + std::to_string(i) + std::to_string(digits[i]) + ">";
  }
  return t;
}

std::string withLineEnd(const std::string& text) {
  return text + kLineEnd;
}

}  // namespace

std::string nmeaSentence(const std::string& body) {
  unsigned checksum = 0;
  for (const char c : body)
    checksum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X", checksum & 0xFFu);
  return "$" + body + tail + kLineEnd;
}

const char* telegramFormatName(int format) {
  return format >= 0 && format < kTelegramFormatCount
             ? kFormatNames[static_cast<std::size_t>(format)]
             : "";
}

Telegram buildTelegram(int format, const TelegramValues& v, int octansPhase) {
  const double h = v.heading;
  const double p = v.pitch;
  const double r = v.roll;
  std::string text;
  switch (format) {
    case 0:
      return robertsonSkr(v.heading);
    case 1:
    case 2:
      text = withLineEnd("$" + maskNumber(h, format == 1 ? 1 : 3, 1) + ",N," + robertsonStatus(v));
      break;
    case 3:
    case 4: {
      const int digits = format == 3 ? 1 : 2;
      text = withLineEnd("$" + maskNumber(h, format == 3 ? 1 : 3, 1) + ",N," + robertsonStatus(v) +
                         ",+0,0," + signedField(r, digits, 1) + "," + signedField(p, digits, 1));
      break;
    }
    case 5:
      text = withLineEnd(maskNumber(10.0 * h, 4, 0));
      break;
    case 6:
      text = nmeaSentence("HEHDT," + maskNumber(h, 1, 1) + ",T");
      break;
    case 7:
      text = nmeaSentence("HCHDM," + maskNumber(h, 1, 1) + ",M");
      break;
    case 8:
    case 9:
      text = withLineEnd("H" + maskNumber(10.0 * h, 4, 0) + tenthsField('P', v.pitch) +
                         tenthsField('R', v.roll) + (format == 8 && v.waterAlarm ? "W" : "E"));
      break;
    case 10:
    case 11:
      text = octansSentence(v, octansPhase, format == 11);
      break;
    case 12:
      text = nmeaSentence("PTVG," + tokimecField(p, true) + tokimecField(r, false) +
                          maskNumber(h, 1, 1) + "T");
      break;
    case 13:
      text = nmeaSentence("HCHDT," + maskNumber(h, 1, 1) + ",T");
      break;
    case 14:
      text = nmeaSentence("HCHDG," + maskNumber(h, 1, 1) + ",0.0,E,0.0,E");
      break;
    case 15:
      text = nmeaSentence("PTNTHPR," + maskNumber(h, 1, 1) + ",N," + maskNumber(p, 1, 1) + ",N," +
                          maskNumber(r, 1, 1) + ",N");
      break;
    case 16:
      text = nmeaSentence("GPHDT," + maskNumber(h, 1, 3) + ",T");
      break;
    case 17:
    case 18: {
      const bool feet = format == 18;
      const double x = feet
                           ? static_cast<double>(static_cast<float>(v.accelX) / kCentimetresPerFoot)
                           : v.accelX / 100.0;
      const double y = feet
                           ? static_cast<double>(static_cast<float>(v.accelY) / kCentimetresPerFoot)
                           : v.accelY / 100.0;
      const double z = feet ? static_cast<double>(v.heave * kFeetPerMetre) : v.heave;
      text = withLineEnd("H" + maskNumber(10.0 * h, 4, 0) + tenthsField('P', v.pitch) +
                         tenthsField('R', v.roll) + accelerationField('X', x) +
                         accelerationField('Y', y) + accelerationField('Z', z) + "E");
      break;
    }
    case 19:
      return {"", " ** Contact Orvane for more formats ** "};
    default:
      return {};
  }
  return {text, text.substr(0, text.size() - 2) + "<cr><lf>"};
}

}  // namespace uhm
