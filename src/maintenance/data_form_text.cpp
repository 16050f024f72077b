/*
 * Turns the numbers of the data forms into text, keeping no state between calls. Values with
 * decimals all end in scaledValueText, which leaves the rounding to snprintf. For signed
 * quantities, directed drops the sign and adds a word picked by its caller, so a positive number
 * can read cw in one function and ccw in another.
 */
#include "maintenance/data_form_text.h"

#include <cmath>
#include <cstdio>

#include "text/digit_mask.h"

namespace uhm {
namespace {

// A raw push of -139 gives 139 / 13.89 = 10.007, which biasPushText writes as 10.0 with the ccw
// word.
constexpr double kPushCountsPerDegreeHour = 13.89;

// The size of `value` ÷ `divisor` with one decimal, then the word of its direction. (The
// size is taken in floating point: the most negative 32-bit count has no positive twin.)
std::string directed(std::int32_t value, double divisor, bool positive, const char* positiveWord,
                     const char* negativeWord) {
  return scaledValueText(std::fabs(static_cast<double>(value)) / divisor, 1) +
         (positive ? positiveWord : negativeWord);
}

}  // namespace

std::string scaledValueText(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string wholeText(std::int64_t value) {
  return std::to_string(value);
}

std::string scaledText(std::int64_t units, double divisor, int decimals) {
  return scaledValueText(static_cast<double>(units) / divisor, decimals);
}

std::string firmwareText(std::int32_t code) {
  // 96 is the ASCII code just before 'a': for 1234 the last digit 4 gives 100, the letter 'd'.
  const char letter = static_cast<char>(96 + code % 10);
  return std::string(1, letter) + scaledText(code, 1000.0, 2);
}

std::string durationText(std::int64_t minutes) {
  char text[48];
  std::snprintf(text, sizeof text, "%lldh %02lldm", static_cast<long long>(minutes / 60),
                static_cast<long long>(minutes % 60));
  return text;
}

std::string latitudeText(std::int32_t tenths) {
  // Dividing by 10.0 first makes the value a double, so fabs can take even the most negative
  // count. The equator reads "0.0 N".
  return scaledValueText(std::fabs(tenths / 10.0), 1) + (tenths >= 0 ? " N" : " S");
}

std::string biasText(std::int32_t hundredths) {
  return directed(hundredths, 100.0, hundredths >= 0, "\u00B0 cw", "\u00B0 ccw");
}

std::string slavingRateText(std::int32_t tenths) {
  return scaledText(tenths, 10.0, 1) + " \u00B0/hr";
}

std::string magErrorText(std::int32_t hundredths) {
  return directed(hundredths, 100.0, hundredths > 0, "\u00B0 ccw", "\u00B0 cw");
}

std::string slavingPushText(std::int32_t raw) {
  // Zero gets a text of its own here and in biasPushText; earthPushText has no such case and
  // writes zero as 0.0 with the ccw word.
  if (raw == 0) return "Slaving OFF";
  return directed(raw, kPushCountsPerDegreeHour, raw > 0, "\u00B0/hr ccw", "\u00B0/hr cw");
}

std::string biasPushText(std::int32_t raw) {
  if (raw == 0) return "-Off-";
  return directed(raw, kPushCountsPerDegreeHour, raw > 0, "\u00B0/hr cw", "\u00B0/hr ccw");
}

std::string earthPushText(std::int32_t raw) {
  return directed(raw, kPushCountsPerDegreeHour, raw > 0, "\u00B0/hr cw", "\u00B0/hr ccw");
}

std::string measuredBiasText(std::int32_t hundredths) {
  return directed(hundredths, 100.0, hundredths > 0, "\u00B0h cw", "\u00B0h ccw");
}

std::string threeDigitText(std::int32_t value) {
  return maskNumber(value, 3, 0);
}

}  // namespace uhm
