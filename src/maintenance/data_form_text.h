// How the data forms write the values the devices send: raw counts, engineering units,
// firmware codes, durations, and the signed quantities whose sign becomes a direction.
#pragma once

#include <cstdint>
#include <string>

namespace uhm {

// A value with `decimals` decimals, rounded from the value the division left (12345 hundredths
// read 123.5, as the devices' manuals print them; an exact binary half goes to the even digit).
std::string scaledValueText(double value, int decimals);
// A whole number ("0").
std::string wholeText(std::int64_t value);
// `units` divided by `divisor`, with `decimals` decimals ("0.0", "0.00", "0.000000").
std::string scaledText(std::int64_t units, double divisor, int decimals);
// A firmware code: the letter of its last decimal digit (1 = "a") and the code in thousandths
// with two decimals: 1234 is "d1.23".
std::string firmwareText(std::int32_t code);
// Minutes as whole hours and two-digit minutes: 125 is "2h 05m".
std::string durationText(std::int64_t minutes);
// Tenths of a degree of latitude, north positive: -523 is "52.3 S".
std::string latitudeText(std::int32_t tenths);
// A bias in hundredths of a degree per hour: negative is counter-clockwise.
std::string biasText(std::int32_t hundredths);
// The slaving rate, tenths of a degree per hour.
std::string slavingRateText(std::int32_t tenths);
// The magnetic error, hundredths of a degree: positive is counter-clockwise.
std::string magErrorText(std::int32_t hundredths);
// The gyro's pushes, raw (13.89 counts are one degree per hour).
std::string slavingPushText(std::int32_t raw);
std::string biasPushText(std::int32_t raw);
std::string earthPushText(std::int32_t raw);
// The bias a measurement found, hundredths of a degree per hour.
std::string measuredBiasText(std::int32_t hundredths);
// Three digits with leading zeros: 7 is "007".
std::string threeDigitText(std::int32_t value);

}  // namespace uhm
