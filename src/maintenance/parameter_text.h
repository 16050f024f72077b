// How the parameter, EEPROM and bias-measurement forms write the values the uRT / uMK keeps.
#pragma once

#include <cstdint>
#include <string>

namespace uhm {

// A bias in hundredths of °/hr: -150 is "1.5°/hr CCW", 150 "1.5°/hr CW".
std::string biasSettingText(std::int32_t hundredths);
// A latitude in tenths of a degree: -123 is "12.3° S", 0 "0.0° N".
std::string latitudeSettingText(std::int32_t tenths);
// The earth's rate at a latitude, as the gyro feels it: 600 is "13.0°/hr CCW" (clockwise in
// the south).
std::string earthRateText(std::int32_t latitudeTenths);
// A slaving rate in tenths of °/hr: 300 is "30.0° / hr".
std::string slavingRateSettingText(std::int32_t tenths);
// A heading offset in tenths of a degree, one decimal: -25 is "-2.5".
std::string offsetText(std::int32_t tenths);
// An offset with its sign always written: 15 is "+1.5°", 0 "+0.0°".
std::string signedOffsetText(std::int32_t tenths);
// A firmware version in thousandths, its last digit a letter: 1021 is "1.02a".
std::string firmwareVersionText(std::int32_t thousandths);
// The uRT's heading error against the uHM: two decimals.
std::string headingErrorText(float degrees);
// The heading offset, in tenths, that zeroes a heading error of `degrees`: rounded to the
// tenth (halves to even) and kept within -179.9 ... 180.0.
std::int32_t zeroingOffset(float degrees);

// --- the bias measurement, as the device reports it ---
// " No Measurement Started" ... " Measurement Stopped by Movement" for 0-4.
std::string measurementStatusText(std::int32_t status);
// A gradient or average, hundredths of °/hr: -250 is "2.5° /hr CCW".
std::string gradientText(std::int32_t hundredths);
// The movement in percent: -12 is "12% CW".
std::string movementText(std::int32_t percent);

}  // namespace uhm
