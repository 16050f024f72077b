/*
 * Tests the telegram texts byte for byte, together with the number formatting beneath them.
 * buildTelegram takes a format number, the values and a phase, and returns the bytes to send along
 * with a readable display form. The first tests compare full telegrams for one set of values; the
 * later ones turn to rounding, signs, zero, alarms and format numbers with nothing to send. The
 * DigitMask tests then check the same rounding rules directly on the formatting functions.
 */
#include "protocol/telegrams.h"

#include <gtest/gtest.h>

#include "text/digit_mask.h"

namespace uhm {
namespace {

// Pitch is negative and roll positive, so a swapped field or sign shows. The accelerations are
// whole hundredths: accelX 12 appears as +00.12 in format 17, and in format 18, which scales by
// about 3.28, as +00.39.
TelegramValues worked() {
  TelegramValues v;
  v.heading = 132.3f;
  v.pitch = -1.5f;
  v.roll = 2.0f;
  v.heave = 0.3f;
  v.accelX = 12;
  v.accelY = -5;
  v.uhmDataSeen = true;
  return v;
}

std::string crlf(const std::string& text) {
  return text + "\r\n";
}

TEST(TelegramTest, WorkedExamplesByteForByte) {
  // Format 12 writes angles in degrees and minutes and turns the sign of roll round: pitch -1.5
  // becomes -0130P (1 degree 30 minutes), and roll +2.0 becomes -0200R.
  const std::vector<std::pair<int, std::string>> table = {
      {1, crlf("$132.3,N,00")},
      {2, crlf("$132.3,N,00")},
      {3, crlf("$132.3,N,00,+0,0,+2.0,-1.5")},
      {4, crlf("$132.3,N,00,+0,0,+02.0,-01.5")},
      {5, crlf("1323")},
      {6, crlf("$HEHDT,132.3,T*2C")},
      {7, crlf("$HCHDM,132.3,M*2A")},
      {8, crlf("H1323P-0015R+0020E")},
      {9, crlf("H1323P-0015R+0020E")},
      {12, crlf("$PTVG,-0130P,-0200R,132.3T*42")},
      {13, crlf("$HCHDT,132.3,T*2A")},
      {14, crlf("$HCHDG,132.3,0.0,E,0.0,E*41")},
      {15, crlf("$PTNTHPR,132.3,N,-1.5,N,2.0,N*1C")},
      {16, crlf("$GPHDT,132.300,T*36")},
      {17, crlf("H1323P-0015R+0020X+00.12Y-00.05Z+00.30E")},
      {18, crlf("H1323P-0015R+0020X+00.39Y-00.16Z+00.98E")},
  };
  for (const auto& [format, text] : table) {
    const Telegram t = buildTelegram(format, worked(), 0);
    EXPECT_EQ(t.text, text) << "format " << format;
    // The display form is the same text with the two line-end characters spelled out.
    EXPECT_EQ(t.display, text.substr(0, text.size() - 2) + "<cr><lf>") << "format " << format;
  }
  // Format 10 spreads its data over three sentences, and the phase picks which one is built.
  const std::vector<std::pair<int, std::string>> octans = {{0, crlf("$HEHDT,132.3,T*2C")},
                                                           {1, crlf("$PHTRH,1.50,P,2.00,T*54")},
                                                           {2, crlf("$PHINF,00000000*75")}};
  for (const auto& [phase, text] : octans) {
    EXPECT_EQ(buildTelegram(10, worked(), phase).text, text) << phase;
  }
  EXPECT_EQ(buildTelegram(11, worked(), 1).text, crlf("$PHTRH,1.50,P,2.00,T,0.3,O*36"));
}

TEST(TelegramTest, RobertsonSkrTruncatesTheFloatHeading) {
  struct Case {
    float heading;
    std::string bytes;
    const char* display;
  };
  // Each byte holds its position in the high half and one digit in the low half. 132.2f is stored
  // slightly below 132.2, so cutting off after the tenths gives 1, 3, 2, 1, not 1, 3, 2, 2. The
  // explicit length 4 is needed because a zero heading starts with a NUL byte, which would end a
  // plain C string.
  const Case cases[] = {
      {132.3f, std::string("\x01\x13\x22\x33", 4), "<0x01><0x13><0x22><0x33>"},
      {132.2f, std::string("\x01\x13\x22\x31", 4), "<0x01><0x13><0x22><0x31>"},
      {359.96f, std::string("\x03\x15\x29\x39", 4), "<0x03><0x15><0x29><0x39>"},
      {0.0f, std::string("\x00\x10\x20\x30", 4), "<0x00><0x10><0x20><0x30>"},
  };
  for (const Case& c : cases) {
    TelegramValues v;
    v.heading = c.heading;
    const Telegram t = buildTelegram(0, v, 0);
    EXPECT_EQ(t.text, c.bytes) << c.heading;
    EXPECT_EQ(t.display, c.display);
  }
}

TEST(TelegramTest, HeadingsThatRoundUpAreWrittenInFull) {
  TelegramValues v;
  v.heading = 359.96f;
  // 359.96 rounds to 360.0 and is not brought back to 000.0, unlike the cut-off digits of format
  // 0, which give 3599.
  EXPECT_EQ(buildTelegram(6, v, 0).text.substr(0, 13), "$HEHDT,360.0,");
  EXPECT_EQ(buildTelegram(1, v, 0).text, crlf("$360.0,N,00"));
  EXPECT_EQ(buildTelegram(5, v, 0).text, crlf("3600"));
  v.heading = 5.2f;
  EXPECT_EQ(buildTelegram(2, v, 0).text, crlf("$005.2,N,00"));
}

TEST(TelegramTest, ZeroPitchAndRollFields) {
  TelegramValues v;
  v.heading = 10.0f;
  EXPECT_EQ(buildTelegram(8, v, 0).text, crlf("H0100P+0000R+0000E"));
  // Zero pitch gets a blank for its sign, but zero roll gets a minus.
  EXPECT_EQ(buildTelegram(12, v, 0).text.substr(0, 20), "$PTVG, 0000P,-0000R,");
  EXPECT_EQ(buildTelegram(10, v, 1).text.substr(0, 19), "$PHTRH,0.00,M,0.00,");
  EXPECT_EQ(buildTelegram(11, v, 1).text.substr(0, 26), "$PHTRH,0.00,M,0.00,T,0.0,O");
  EXPECT_EQ(buildTelegram(15, v, 0).text.substr(0, 27), "$PTNTHPR,10.0,N,0.0,N,0.0,N");
  EXPECT_EQ(buildTelegram(17, v, 0).text, crlf("H0100P+0000R+0000X+00.00Y+00.00Z+00.00E"));
  EXPECT_EQ(buildTelegram(3, v, 0).text, crlf("$10.0,N,00,+0,0,+0.0,+0.0"));
}

TEST(TelegramTest, SignFollowsTheValueAndDigitsAreRounded) {
  TelegramValues v;
  v.pitch = -0.4f;
  EXPECT_EQ(buildTelegram(8, v, 0).text.substr(5, 6), "P-0004");
  v.pitch = -0.04f;
  // The sign comes from the value before rounding, so -0.04 keeps its minus although its digits
  // are all zero.
  EXPECT_EQ(buildTelegram(8, v, 0).text.substr(5, 6), "P-0000");
  EXPECT_EQ(buildTelegram(15, v, 0).text.substr(0, 22), "$PTNTHPR,0.0,N,-0.0,N,");
  v.roll = -2.25f;  // an exact half rounds to even
  EXPECT_EQ(buildTelegram(15, v, 0).text.substr(0, 29), "$PTNTHPR,0.0,N,-0.0,N,-2.2,N*");
  v.heave = -1.25f;
  // Here the letters carry the direction and the numbers have no sign: roll -2.25 becomes 2.25,B
  // and heave -1.25 becomes 1.2,U, the half again going to the even digit.
  EXPECT_EQ(buildTelegram(11, v, 1).text.substr(0, 27), "$PHTRH,0.04,P,2.25,B,1.2,U*");
}

TEST(TelegramTest, AlarmStatusAndPlaceholders) {
  TelegramValues v = worked();
  v.waterAlarm = true;
  EXPECT_EQ(buildTelegram(1, v, 0).text, crlf("$132.3,N,10"));
  EXPECT_EQ(buildTelegram(8, v, 0).text.substr(17, 1), "W");
  EXPECT_EQ(buildTelegram(9, v, 0).text.substr(17, 1), "E");  // Oceantools: always E
  v.uhmDataSeen = false;
  // The water alarm is still set from above, so 00000007 is the status for the alarm and the
  // missing data together.
  EXPECT_EQ(buildTelegram(10, v, 2).text, crlf("$PHINF,00000007*72"));
  // Format 19 has a name and a display line but no bytes to send; numbers outside the list give
  // neither text nor display.
  const Telegram none = buildTelegram(19, v, 0);
  EXPECT_EQ(none.text, "");
  EXPECT_EQ(none.display, " ** Contact Orvane for more formats ** ");
  for (const int bad : {-1, 20, 99}) {
    EXPECT_EQ(buildTelegram(bad, v, 0).text, "");
    EXPECT_EQ(buildTelegram(bad, v, 0).display, "");
  }
  EXPECT_STREQ(telegramFormatName(6), "NMEA $HEHDT");
  EXPECT_STREQ(telegramFormatName(19), "Contact Orvane for additional formats!");
}

// The halves below are exact in binary, so they test the rounding rule and not the
// representation error of a decimal fraction.
TEST(DigitMaskTest, ExactHalvesGoToEvenAndEveryNegativeValueKeepsItsSign) {
  struct Case {
    double value;
    // A minimum, not a limit: 5.2 is padded to 005.2 for three digits, while 1234.5 keeps all four
    // for two.
    int integerDigits;
    int decimals;
    const char* text;
  };
  for (const Case& c : {Case{5.2, 3, 1, "005.2"}, Case{1234.5, 2, 1, "1234.5"},
                        Case{-1.5, 1, 1, "-1.5"}, Case{0.25, 1, 1, "0.2"}, Case{0.75, 1, 1, "0.8"},
                        Case{2.5, 1, 0, "2"}, Case{3.5, 1, 0, "4"}, Case{-2.5, 1, 0, "-2"},
                        Case{-0.04, 1, 1, "-0.0"}, Case{0.04, 1, 1, "0.0"}, Case{-0.0, 1, 1, "0.0"},
                        Case{0.0, 2, 2, "00.00"}, Case{33303.049, 1, 2, "33303.05"}}) {
    EXPECT_EQ(maskNumber(c.value, c.integerDigits, c.decimals), c.text) << c.value;
  }
}

TEST(DigitMaskTest, FixedPointValuesRoundTheirDecimalHalvesToEven) {
  struct Case {
    // The value as a whole number of its smallest decimal step: 12345 with unitDecimals 2 is
    // 123.45. Its half is exact in decimal, so it rounds to 123.4, and 12355 to 123.6.
    std::int64_t units;
    int unitDecimals;
    int integerDigits;
    int decimals;
    const char* text;
  };
  for (const Case& c :
       {Case{12345, 2, 1, 1, "123.4"}, Case{12355, 2, 1, 1, "123.6"}, Case{12346, 2, 1, 1, "123.5"},
        Case{3723015, 3, 1, 2, "3723.02"}, Case{3723025, 3, 1, 2, "3723.02"},
        Case{-5, 2, 1, 1, "-0.0"}, Case{-15, 2, 1, 1, "-0.2"}, Case{7, 0, 3, 1, "007.0"},
        Case{0, 3, 1, 2, "0.00"}}) {
    EXPECT_EQ(maskFixedPoint(c.units, c.unitDecimals, c.integerDigits, c.decimals), c.text)
        << c.units;
  }
}

TEST(DigitMaskTest, PlainNumbersKeepABlankWhereTheSignWouldStand) {
  EXPECT_EQ(plainNumber(0), " 0");
  EXPECT_EQ(plainNumber(359), " 359");
  EXPECT_EQ(plainNumber(-12), "-12");
}

TEST(TelegramTest, NmeaChecksum) {
  // The checksum is the exclusive-or of the characters between $ and *, as two hex digits; the
  // caller passes only those characters.
  EXPECT_EQ(nmeaSentence("HEHDT,132.3,T"), "$HEHDT,132.3,T*2C\r\n");
}

}  // namespace
}  // namespace uhm
