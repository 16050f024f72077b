#include "maintenance/parameter_text.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "maintenance/data_form_text.h"
#include "text/digit_mask.h"

namespace uhm {
namespace {

// The devices hold these values as whole tenths, hundredths or thousandths: written through the
// fixed-point mask, so an exact half rounds to the even digit (0.15 is 0.2, 0.45 is 0.4)
// instead of to whatever side its binary neighbour lies on.
std::string unitsText(std::int64_t units, int unitDecimals, int decimals) {
  return maskFixedPoint(units, unitDecimals, 1, decimals);
}

std::string magnitudeText(std::int32_t value, int unitDecimals, int decimals) {
  return unitsText(std::llabs(static_cast<std::int64_t>(value)), unitDecimals, decimals);
}

}  // namespace

std::string biasSettingText(std::int32_t hundredths) {
  return magnitudeText(hundredths, 2, 1) + (hundredths < 0 ? "\u00B0/hr CCW" : "\u00B0/hr CW");
}

std::string latitudeSettingText(std::int32_t tenths) {
  return magnitudeText(tenths, 1, 1) + (tenths < 0 ? "\u00B0 S" : "\u00B0 N");
}

std::string earthRateText(std::int32_t latitudeTenths) {
  // In single precision and with the radians-per-degree factor the instrument has always used,
  // so the figure reads as it always has.
  const float latitude = std::fabs(static_cast<float>(latitudeTenths) / 10.0f);
  const float rate = 15.0f * std::cos(0.01745f * (90.0f - latitude));
  return scaledValueText(rate, 1) + (latitudeTenths < 0 ? "\u00B0/hr CW" : "\u00B0/hr CCW");
}

std::string slavingRateSettingText(std::int32_t tenths) {
  return unitsText(tenths, 1, 1) + "\u00B0 / hr";
}

std::string offsetText(std::int32_t tenths) {
  return unitsText(tenths, 1, 1);
}

std::string signedOffsetText(std::int32_t tenths) {
  return (tenths < 0 ? "-" : "+") + magnitudeText(tenths, 1, 1) + "\u00B0";
}

std::string firmwareVersionText(std::int32_t thousandths) {
  return unitsText(thousandths, 3, 2) + std::string(1, static_cast<char>(96 + thousandths % 10));
}

std::string headingErrorText(float degrees) {
  return scaledValueText(degrees, 2);
}

std::int32_t zeroingOffset(float degrees) {
  auto tenths = static_cast<std::int32_t>(std::nearbyint(static_cast<double>(degrees) * 10.0));
  if (tenths > 1800) tenths -= 3600;
  if (tenths < -1799) tenths += 3600;
  return tenths;
}

std::string measurementStatusText(std::int32_t status) {
  static constexpr std::array<const char*, 5> kTexts = {
      " No Measurement Started",      " Acquiring first data (5 mins)",   " Valid data - improving",
      " Measurement stopped by User", " Measurement Stopped by Movement",
  };
  if (status < 0 || status >= static_cast<std::int32_t>(kTexts.size())) {
    return " Unknown status (" + std::to_string(status) + ")";
  }
  return kTexts[static_cast<std::size_t>(status)];
}

std::string gradientText(std::int32_t hundredths) {
  return magnitudeText(hundredths, 2, 1) + (hundredths < 0 ? "\u00B0 /hr CCW" : "\u00B0 /hr CW");
}

std::string movementText(std::int32_t percent) {
  return std::to_string(std::abs(static_cast<std::int64_t>(percent))) +
         (percent < 0 ? "% CW" : "% CCW");
}

}  // namespace uhm
