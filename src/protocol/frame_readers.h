// The fields of the device's data frames by name, read from a whole frame (from its first sync
// byte): the one place the wire's layout is read. Values are in the device's units, as sent:
// headings in hundredths of a degree, pitch and roll in tenths, heave and accelerations in
// hundredths of m/s², temperature in tenths of a degree C.
#pragma once

#include <cstdint>
#include <span>

#include "protocol/byte_order.h"
#include "protocol/frame_layout.h"

namespace uhm {

constexpr bool bitSet(std::uint8_t value, int n) {
  return ((value >> n) & 1) != 0;
}

// Heading, heave, pitch and roll lie alike in both frame families.
static_assert(uhm_frame::kHeading == sensor_frame::kMagneticHeading &&
              uhm_frame::kHeave == sensor_frame::kHeave &&
              uhm_frame::kPitch == sensor_frame::kPitch && uhm_frame::kRoll == sensor_frame::kRoll);

class AttitudeFields {
 public:
  explicit AttitudeFields(std::span<const std::uint8_t> frame) : frame_(frame) {}

  std::uint16_t heading() const { return u16le(frame_, sensor_frame::kMagneticHeading); }
  std::int16_t heave() const { return i16le(frame_, sensor_frame::kHeave); }
  std::int16_t pitch() const { return i16le(frame_, sensor_frame::kPitch); }
  std::int16_t roll() const { return i16le(frame_, sensor_frame::kRoll); }

 protected:
  std::span<const std::uint8_t> frame_;
};

// The sensor data frame (0xC8) of the uRT, the uMK and the uBX.
class SensorFrame : public AttitudeFields {
 public:
  using AttitudeFields::AttitudeFields;

  std::uint16_t magneticHeading() const { return heading(); }
  std::int16_t accelX() const { return i16le(frame_, sensor_frame::kAccelX); }
  std::int16_t accelY() const { return i16le(frame_, sensor_frame::kAccelY); }
  std::uint16_t gyroHeading() const { return u16le(frame_, sensor_frame::kGyroHeading); }
  std::uint16_t nsgHeading() const { return u16le(frame_, sensor_frame::kNsgHeading); }
  // The heading sensor's status byte: bit 7 magnetic data good, bit 3 slaved, ...
  std::uint8_t status() const { return frame_[sensor_frame::kStatus]; }
  // Who sent it and water ingress: bit 1 the uHM's water, bit 2 the gyro unit's, bit 4 from a
  // uMK, bits 5 and 6 from a uBX's first or second board.
  std::uint8_t sourceFlags() const { return frame_[sensor_frame::kSourceFlags]; }
  bool sourceFlag(int n) const { return bitSet(sourceFlags(), n); }

  // The data page the rest of the frame carries, and its fields.
  std::uint8_t page() const { return frame_[sensor_frame::kPage]; }
  std::uint8_t pageByteA() const { return frame_[sensor_frame::kPageByteA]; }
  std::uint8_t pageByteB() const { return frame_[sensor_frame::kPageByteB]; }
  std::int32_t pageDoubleWord() const { return i32le(frame_, sensor_frame::kPageDoubleWord); }
  // Words 1-4 of the page.
  std::int16_t pageWord(int n) const {
    return i16le(frame_, sensor_frame::kPageWord1 + 2 * static_cast<std::size_t>(n - 1));
  }
  std::uint16_t pageWordUnsigned(int n) const {
    return u16le(frame_, sensor_frame::kPageWord1 + 2 * static_cast<std::size_t>(n - 1));
  }
};

// The uHM's standard (0xA0) and extended (0xA1) data frames.
class UhmFrame : public AttitudeFields {
 public:
  UhmFrame(std::span<const std::uint8_t> frame, bool extended)
      : AttitudeFields(frame), extended_(extended) {}

  bool extended() const { return extended_; }
  std::int16_t temperature() const { return i16le(frame_, uhm_frame::kTemperature); }
  // Bit 1 water ingress, bit 2 the uncorrected heading is sent.
  std::uint8_t flags() const { return frame_[uhm_frame::kFlags]; }
  bool flag(int n) const { return bitSet(flags(), n); }
  std::uint16_t uncorrectedHeading() const {
    return u16le(frame_, extended_ ? uhm_frame::kExtendedUncorrectedHeading
                                   : uhm_frame::kUncorrectedHeading);
  }

  // The extended frame's record page: 0 identity, 1 accelerations.
  std::uint8_t recordPage() const { return frame_[uhm_frame::kRecordPage]; }
  std::uint16_t serial() const { return u16le(frame_, uhm_frame::kSerial); }
  std::uint8_t mode() const { return frame_[uhm_frame::kMode]; }
  std::uint8_t rateSkip() const { return frame_[uhm_frame::kRateSkip]; }
  std::uint8_t firmware() const { return frame_[uhm_frame::kFirmware]; }
  std::int16_t accelX() const { return i16le(frame_, uhm_frame::kAccelX); }
  std::int16_t accelY() const { return i16le(frame_, uhm_frame::kAccelY); }

 private:
  bool extended_;
};

}  // namespace uhm
