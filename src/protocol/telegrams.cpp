/*
 * Turns one set of sensor values into the bytes of a heading telegram, together with a readable
 * form of them. A static table gives each format number a name, a builder and a count of
 * sentences, and the public lookups by number share one range check before they read it. The text
 * builders join fields made by small sign and digit helpers, then close them with a line end,
 * preceded by a checksum for NMEA sentences. Nothing is kept between calls, so a format that sends
 * sentences in turn relies on the phase its caller passes in.
 */
#include "protocol/telegrams.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text/digit_mask.h"

namespace uhm {
namespace {

// Two characters long, and line() relies on that when it cuts the end off for display.
constexpr const char* kLineEnd = "\r\n";
constexpr float kFeetPerMetre = 3.28083f;  // as a 32-bit float: 3.2808299
// Hundredths of m/s² are cm/s², so dividing by this gives ft/s²: 3048 becomes 100.
constexpr float kCentimetresPerFoot = 30.48f;

std::string robertsonStatus(const TelegramValues& v) {
  return v.waterAlarm ? "10" : "00";
}

// "+" and the value, or "-" and its magnitude.
std::string signedField(double value, int integerDigits, int decimals) {
  // The sign comes from the full value, before the digits are masked, so -0.01 keeps its "-"
  // whatever digits remain. Zero takes "+".
  return (value < 0 ? "-" : "+") + maskNumber(std::fabs(value), integerDigits, decimals);
}

// Digilog-style tenths field: "P+0000" at zero, sign and four digits of the magnitude.
std::string tenthsField(char letter, float angle) {
  const double tenths = 10.0 * static_cast<double>(angle);
  std::string field(1, letter);
  // Exact zero needs its own branch because the test below would give it "-".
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
  // 5.75 splits into 5 degrees and 0.75 * 60 = 45 minutes. Both parts are truncated, so the
  // minutes stop at 59 and never have to carry into the degrees.
  const double degrees = std::trunc(magnitude);
  const double minutes = std::trunc(std::fabs((magnitude - degrees) * 60.0));
  // Pitch and roll follow opposite sign rules: pitch marks negative angles with "-", roll marks
  // zero and positive ones. The other case gets a space, so the sign takes one character either
  // way.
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
      // The letter carries the sign and the number is a magnitude: a pitch of -1.5 goes out as 1.5
      // with "P", +1.5 as 1.5 with "M". Zero counts as positive.
      body += p < 0 ? maskNumber(-p, 1, 2) + ",P," : maskNumber(p, 1, 2) + ",M,";
      body += r < 0 ? maskNumber(-r, 1, 2) + ",B" : maskNumber(r, 1, 2) + ",T";
      if (withHeave) {
        const double heave = v.heave;
        body += heave < 0 ? "," + maskNumber(-heave, 1, 1) + ",U"
                          : "," + maskNumber(heave, 1, 1) + ",O";
      }
      return nmeaSentence(body);
    }
    // Phase 2 comes here, and so does a phase outside the cycle, which therefore yields a status
    // sentence and not an empty text.
    default:
      return nmeaSentence(v.uhmDataSeen ? "PHINF,00000000" : "PHINF,00000007");
  }
}

// Robertson SKR80/82: four bytes, the high nibble numbering the byte, the low one a digit of
// the heading truncated (not rounded) from its 32-bit value.
Telegram robertsonSkr(float heading) {
  // 123.4 gives the digits 1, 2, 3 and 4, sent as 0x01 0x12 0x23 0x34. Each step subtracts the
  // digits already found before it takes the next.
  const double h = heading;
  // A digit out of its range becomes 0, which keeps it from spilling into the nibble that numbers
  // the byte. A heading of 400 gives four zero digits.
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
    // Below 100 degrees the first byte is 0x00, so the text must be sent by its length and not as
    // a C string.
    t.text += static_cast<char>(16 * i + digits[i]);
    t.display += "<0x" + std::to_string(i) + std::to_string(digits[i]) + ">";
  }
  return t;
}

std::string withLineEnd(const std::string& text) {
  return text + kLineEnd;
}

// A text telegram as sent, and as the live-output box shows it.
Telegram line(const std::string& text) {
  // The text must already end in CR LF: its last two characters are replaced without being looked
  // at.
  return {text, text.substr(0, text.size() - 2) + "<cr><lf>"};
}

// The table passes headingDigits as 1 for the variable length format and 3 for the fixed one.
Telegram robertsonShort(const TelegramValues& v, int headingDigits) {
  return line(
      withLineEnd("$" + maskNumber(v.heading, headingDigits, 1) + ",N," + robertsonStatus(v)));
}

// Roll goes before pitch here, the reverse of the other builders that send both.
Telegram robertsonLong(const TelegramValues& v, int headingDigits, int angleDigits) {
  return line(withLineEnd("$" + maskNumber(v.heading, headingDigits, 1) + ",N," +
                          robertsonStatus(v) + ",+0,0," + signedField(v.roll, angleDigits, 1) +
                          "," + signedField(v.pitch, angleDigits, 1)));
}

// The heading goes out in tenths without a decimal point, 123.4 degrees as 1234. The closing
// letter is "W" when the format reports the water alarm and it is raised, otherwise "E".
Telegram headingPitchRoll(const TelegramValues& v, bool waterLetter) {
  return line(withLineEnd("H" + maskNumber(10.0 * v.heading, 4, 0) + tenthsField('P', v.pitch) +
                          tenthsField('R', v.roll) + (waterLetter && v.waterAlarm ? "W" : "E")));
}

Telegram withAccelerations(const TelegramValues& v, bool feet) {
  const double x = feet ? static_cast<double>(static_cast<float>(v.accelX) / kCentimetresPerFoot)
                        : v.accelX / 100.0;
  const double y = feet ? static_cast<double>(static_cast<float>(v.accelY) / kCentimetresPerFoot)
                        : v.accelY / 100.0;
  // heave is already in m/s², unlike the X and Y integers in hundredths, so it is not divided by
  // 100 and needs the factor per metre.
  const double z = feet ? static_cast<double>(v.heave * kFeetPerMetre) : v.heave;
  return line(withLineEnd("H" + maskNumber(10.0 * v.heading, 4, 0) + tenthsField('P', v.pitch) +
                          tenthsField('R', v.roll) + accelerationField('X', x) +
                          accelerationField('Y', y) + accelerationField('Z', z) + "E"));
}

// The tail follows the number directly, so it has to bring its own leading comma.
Telegram nmeaHeading(const char* talkerAndType, const TelegramValues& v, int decimals,
                     const char* tail) {
  return line(
      nmeaSentence(std::string(talkerAndType) + "," + maskNumber(v.heading, 1, decimals) + tail));
}

struct TelegramFormat {
  const char* name;  // the list entry a user sees
  Telegram (*build)(const TelegramValues& values, int phase);
  int phases;  // the sentences it sends in turn, one a telegram; 1 for a single telegram
};

using V = const TelegramValues&;

// The formats in the order of their numbers in the settings.
const std::array<TelegramFormat, kTelegramFormatCount> kFormats = {{
    {"Robertson SKR80/82", [](V v, int) { return robertsonSkr(v.heading); }, 1},
    {"Robertson short variable length", [](V v, int) { return robertsonShort(v, 1); }, 1},
    {"Robertson short fixed length", [](V v, int) { return robertsonShort(v, 3); }, 1},
    {"Robertson long variable length", [](V v, int) { return robertsonLong(v, 1, 1); }, 1},
    {"Robertson long fixed length", [](V v, int) { return robertsonLong(v, 3, 2); }, 1},
    {"SG Brown", [](V v, int) { return line(withLineEnd(maskNumber(10.0 * v.heading, 4, 0))); }, 1},
    {"NMEA $HEHDT", [](V v, int) { return nmeaHeading("HEHDT", v, 1, ",T"); }, 1},
    {"NMEA $HCHDM", [](V v, int) { return nmeaHeading("HCHDM", v, 1, ",M"); }, 1},
    {"Digilog ASCII", [](V v, int) { return headingPitchRoll(v, true); }, 1},
    {"Oceantools OTG64 ASCII", [](V v, int) { return headingPitchRoll(v, false); }, 1},
    {"Octans Gyrocompass 1", [](V v, int phase) { return line(octansSentence(v, phase, false)); },
     3},
    {"Octans Gyrocompass 2", [](V v, int phase) { return line(octansSentence(v, phase, true)); },
     3},
    {"TOKIMEC $PTVG",
     [](V v, int) {
       // tokimecField ends in a comma, so none is added between the fields.
       return line(nmeaSentence("PTVG," + tokimecField(v.pitch, true) +
                                tokimecField(v.roll, false) + maskNumber(v.heading, 1, 1) + "T"));
     },
     1},
    {"NMEA $HCHDT", [](V v, int) { return nmeaHeading("HCHDT", v, 1, ",T"); }, 1},
    {"NMEA $HCHDG (Honeywell HMR3000)",
     [](V v, int) { return nmeaHeading("HCHDG", v, 1, ",0.0,E,0.0,E"); }, 1},
    {"NMEA $PTNTHPR (Honeywell HMR3000)",
     [](V v, int) {
       return line(nmeaSentence("PTNTHPR," + maskNumber(v.heading, 1, 1) + ",N," +
                                maskNumber(v.pitch, 1, 1) + ",N," + maskNumber(v.roll, 1, 1) +
                                ",N"));
     },
     1},
    {"NMEA $GPHDT (Trimble MS860)", [](V v, int) { return nmeaHeading("GPHDT", v, 3, ",T"); }, 1},
    {"Head, Pitch, Roll & INS accelerations in ms-2",
     [](V v, int) { return withAccelerations(v, false); }, 1},
    {"Head, Pitch, Roll & INS accelerations in fts-2",
     [](V v, int) { return withAccelerations(v, true); }, 1},
    {"Contact Orvane for additional formats!",
     [](V, int) {
       // The bytes to send are empty here; the entry has just a line to display.
       return Telegram{"", " ** Contact Orvane for more formats ** "};
     },
     1},
}};

// The table has a fixed size, so raising kTelegramFormatCount without adding an entry would leave
// a null build pointer that passes this check.
const TelegramFormat* formatOf(int format) {
  return format >= 0 && format < kTelegramFormatCount ? &kFormats[static_cast<std::size_t>(format)]
                                                      : nullptr;
}

}  // namespace

std::string nmeaSentence(const std::string& body) {
  unsigned checksum = 0;
  // The checksum is the XOR of the body alone, without "$" and "*": for "AB", 0x41 ^ 0x42 = 0x03,
  // giving "$AB*03". The cast keeps bytes from 0x80 up from being sign-extended.
  for (const char c : body)
    checksum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X", checksum & 0xFFu);
  return "$" + body + tail + kLineEnd;
}

const char* telegramFormatName(int format) {
  const TelegramFormat* entry = formatOf(format);
  return entry != nullptr ? entry->name : "";
}

// The result is at least 1 even for an unknown format, so it can serve as a modulus for the phase.
int telegramPhases(int format) {
  const TelegramFormat* entry = formatOf(format);
  return entry != nullptr ? entry->phases : 1;
}

Telegram buildTelegram(int format, const TelegramValues& values, int phase) {
  const TelegramFormat* entry = formatOf(format);
  return entry != nullptr ? entry->build(values, phase) : Telegram{};
}

}  // namespace uhm
